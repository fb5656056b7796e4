#pragma once
// A SEEKTABLE block: 18-byte points (first sample of the target frame, its byte offset
// from the first frame, its samples), kept as stored.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/flac/FLAC_BlockHeader.h"

struct FLAC_SeekTable {
  static constexpr uint32_t PointSize = 18;

  struct Point {
    uint64_t SampleNumber = 0;
    uint64_t Offset = 0;
    uint32_t Samples = 0;
  };

  FLAC_BlockHeader Header;
  uint32_t PointCount = 0;      // body length / 18
  std::vector<uint8_t> Points;  // PointCount points

  // Point i, 0 <= i < PointCount.
  Point GetPoint(uint32_t i) const;
  // Appends one point in stream form to bytes.
  static void AppendPoint(std::vector<uint8_t>& bytes, const Point& point);
};
