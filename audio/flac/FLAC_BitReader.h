#pragma once
// Reads a frame's subframes bit by bit, high bit first, from the frame buffer, which
// fetches more of the input whenever the reader gets near the end of what it holds.
// Values are cut out of 64-bit windows; nothing is decoded into samples.
#include <cstddef>
#include <cstdint>

#include "audio/flac/FLAC_FrameBuffer.h"

class FLAC_BitReader {
public:
  FLAC_BitReader(FLAC_FrameBuffer& buffer, size_t startByte) : Buffer(buffer), BitPos(uint64_t{startByte} * 8) {}

  // n from 0 to 32 bits; false when the data ends first.
  bool ReadBits(int n, uint32_t& value);
  bool SkipBits(uint64_t n);
  // Counts the zero bits before the next one bit and consumes them and the one.
  bool ReadUnary(uint64_t& zeros);
  // Skips `count` Rice codes: a unary quotient and `parameter` low bits each.
  bool SkipRice(uint64_t count, int parameter);
  // Moves to the next byte boundary; the bytes read so far.
  size_t AlignToByte();

private:
  uint64_t Window(uint64_t bitPos) const;
  bool Holds(uint64_t bitEnd) { return Buffer.Need(static_cast<size_t>((bitEnd + 7) / 8)); }

  FLAC_FrameBuffer& Buffer;
  uint64_t BitPos;
};
