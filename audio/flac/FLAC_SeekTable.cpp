/*
 * Converts seek points between Point and 18 stored big-endian bytes: sample number at 0, offset at
 * 8, samples at 16; GetPoint does not check its index.
 */
#include "audio/flac/FLAC_SeekTable.h"

#include "baselib/ByteOrder.h"

FLAC_SeekTable::Point FLAC_SeekTable::GetPoint(uint32_t i) const {
  const uint8_t* p = Points.data() + size_t{i} * PointSize;
  return Point{ReadBE64(p), ReadBE64(p + 8), ReadBE16(p + 16)};
}

void FLAC_SeekTable::AppendPoint(std::vector<uint8_t>& bytes, const Point& point) {
  uint8_t p[PointSize];
  WriteBE(p, point.SampleNumber, 8);
  WriteBE(p + 8, point.Offset, 8);
  WriteBE(p + 16, point.Samples, 2);
  bytes.insert(bytes.end(), p, p + PointSize);
}
