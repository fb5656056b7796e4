#pragma once
// The range coder of APE frames (version 3.99): a carry-less byte-wise range coder with a
// 31-bit low end. Bytes come out in stream order; the file stores them in 32-bit words.
#include <cstdint>
#include <vector>

namespace apecodec {

class ApeRangeEncoder {
public:
  explicit ApeRangeEncoder(std::vector<uint8_t>& out) : Out(out) {}

  // A symbol of width `width` starting at `start` out of `total`.
  void Encode(uint32_t width, uint32_t start, uint32_t total);
  // The same with a total of 1 << shift.
  void EncodeShift(uint32_t width, uint32_t start, int shift);
  // `bits` raw bits (at most 16).
  void EncodeBits(uint32_t value, int bits) { EncodeShift(1, value, bits); }
  // Writes what the decoder still needs to read the last symbol.
  void Finish();

private:
  void Normalize();
  void Emit(uint32_t byte) { Out.push_back(static_cast<uint8_t>(byte)); }

  std::vector<uint8_t>& Out;
  uint32_t Low = 0;
  uint32_t Range = 1u << 31;
  uint32_t Pending = 0;   // the byte held back until a carry is ruled out
  uint32_t FollowBytes = 0;  // 0xFF bytes held back behind it
};

}  // namespace apecodec
