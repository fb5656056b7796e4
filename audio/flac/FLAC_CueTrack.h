#pragma once
// A track of a CUESHEET block (36 bytes in the stream, then its index points).
#include <array>
#include <cstdint>
#include <vector>

#include "audio/flac/FLAC_CueIndex.h"

struct FLAC_CueTrack {
  static constexpr uint32_t StreamSize = 36;

  uint64_t Offset = 0;  // samples
  uint8_t Number = 0;
  std::array<uint8_t, 12> Isrc{};  // text, not terminated when full
  uint8_t Flags = 0;               // bit 7: not audio; bit 6: pre-emphasis
  std::array<uint8_t, 13> Reserved{};
  std::vector<FLAC_CueIndex> Indexes;

  bool IsAudio() const { return (Flags & 0x80) == 0; }
  bool HasPreEmphasis() const { return (Flags & 0x40) != 0; }
};
