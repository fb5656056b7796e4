#pragma once
// An index point of a CUESHEET block's track (12 bytes in the stream).
#include <array>
#include <cstdint>

struct FLAC_CueIndex {
  static constexpr uint32_t StreamSize = 12;

  uint64_t Offset = 0;  // samples from the track's offset
  uint8_t Number = 0;
  std::array<uint8_t, 3> Reserved{};
};
