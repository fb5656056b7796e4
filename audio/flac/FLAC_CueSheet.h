#pragma once
// A CUESHEET block as stored: catalog number, lead-in, flags, tracks with index points.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/flac/FLAC_BlockHeader.h"
#include "audio/flac/FLAC_CueTrack.h"

struct FLAC_CueSheet {
  static constexpr uint32_t FixedSize = 396;  // catalog 128, lead-in 8, flags 1, reserved 258, count 1

  FLAC_BlockHeader Header;
  std::array<uint8_t, 128> Catalog{};  // text, not terminated when full
  uint64_t LeadIn = 0;
  uint8_t Flags = 0;  // bit 7: a compact-disc sheet
  std::array<uint8_t, 258> Reserved{};
  std::vector<FLAC_CueTrack> Tracks;

  bool IsCompactDisc() const { return (Flags & 0x80) != 0; }
  // Reads the body; false when what it declares runs past its length.
  bool Parse(const uint8_t* body, size_t length);
};
