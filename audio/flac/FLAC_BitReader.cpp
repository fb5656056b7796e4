#include "audio/flac/FLAC_BitReader.h"

#include <bit>

#include "baselib/ByteOrder.h"

uint64_t FLAC_BitReader::Window(uint64_t bitPos) const {
  // The buffer keeps room after its data, so eight bytes can always be loaded; bits past
  // the data are never taken as data.
  return ReadBE64(Buffer.Data() + (bitPos >> 3)) << (bitPos & 7);
}

bool FLAC_BitReader::ReadBits(int n, uint32_t& value) {
  if (n <= 0) {
    value = 0;
    return true;
  }
  if (!Holds(BitPos + static_cast<uint64_t>(n))) return false;
  value = static_cast<uint32_t>(Window(BitPos) >> (64 - n));
  BitPos += static_cast<uint64_t>(n);
  return true;
}

bool FLAC_BitReader::SkipBits(uint64_t n) {
  // A bit count beyond any buffer cannot be held; this also keeps the sum from wrapping.
  if (n > uint64_t{FLAC_FrameBuffer::HardCap} * 8 || !Holds(BitPos + n)) return false;
  BitPos += n;
  return true;
}

bool FLAC_BitReader::ReadUnary(uint64_t& zeros) {
  zeros = 0;
  for (;;) {
    if (!Holds(BitPos + 1)) return false;
    const uint64_t held = uint64_t{Buffer.Filled()} * 8 - BitPos;
    const uint64_t window = Window(BitPos);
    const uint64_t valid = std::min<uint64_t>(64 - (BitPos & 7), held);
    if (window != 0) {
      const uint64_t run = static_cast<uint64_t>(std::countl_zero(window));
      if (run < valid) {
        zeros += run;
        BitPos += run + 1;
        return true;
      }
    }
    zeros += valid;
    BitPos += valid;
  }
}

bool FLAC_BitReader::SkipRice(uint64_t count, int parameter) {
  const uint64_t tail = static_cast<uint64_t>(parameter) + 1;
  while (count > 0) {
    // Fast path while eight whole bytes of data lie ahead.
    if ((BitPos >> 3) + 8 > Buffer.Filled() && !Buffer.Need(static_cast<size_t>((BitPos >> 3) + 8))) break;
    const uint64_t window = Window(BitPos);
    if (window == 0) {
      BitPos += 64 - (BitPos & 7);
      continue;
    }
    BitPos += static_cast<uint64_t>(std::countl_zero(window)) + tail;
    --count;
  }
  if (count == 0) return Holds(BitPos);
  // Near the end of the input: code by code with exact bounds.
  if (!Holds(BitPos)) return false;
  for (; count > 0; --count) {
    uint64_t zeros = 0;
    if (!ReadUnary(zeros) || !SkipBits(static_cast<uint64_t>(parameter))) return false;
  }
  return true;
}

size_t FLAC_BitReader::AlignToByte() {
  BitPos = (BitPos + 7) & ~uint64_t{7};
  return static_cast<size_t>(BitPos >> 3);
}
