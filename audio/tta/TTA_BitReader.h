#pragma once
// Reads one frame's bit stream from memory, lowest bit first: the first bit of the frame
// is bit 0 of its first byte. The cache holds up to 64 bits. Reading past the frame's
// bytes gives zero bits and marks the reader overrun, so damage can never read outside
// the buffer.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace TTALib {

class BitReader {
public:
  BitReader(const uint8_t* data, size_t length) : Next(data), Begin(data), End(data + length) {}

  // The next n bits (0..32) as a number.
  uint32_t ReadBits(int n) {
    if (n == 0) return 0;
    if (Count < n) Refill(n);
    const uint32_t value = static_cast<uint32_t>(Cache & ((uint64_t{1} << n) - 1));
    Cache >>= n;
    Count -= n;
    return value;
  }

  // One bits up to a zero bit (consumed too); false when more than limit ones come first.
  bool ReadUnary(uint32_t& value, uint32_t limit) {
    uint32_t ones = 0;
    for (;;) {
      if (Count == 0) {
        Refill(1);
        if (Over) return false;
      }
      // Bits above Count are zero, so the run never counts past the cached bits.
      const int run = std::countr_one(Cache);
      if (run < Count) {
        ones += static_cast<uint32_t>(run);
        // A run of 63 leaves no cached bit: shifting by 64 would be undefined.
        Cache = run + 1 < 64 ? Cache >> (run + 1) : 0;
        Count -= run + 1;
        value = ones;
        return ones <= limit;
      }
      ones += static_cast<uint32_t>(Count);
      Cache = 0;
      Count = 0;
      if (ones > limit) return false;
    }
  }

  // True once a bit past the frame's bytes was asked for.
  bool Overrun() const { return Over; }
  // Bytes of the frame taken so far, the partly used one (the padding) included.
  size_t BytesUsed() const { return static_cast<size_t>(Next - Begin) - static_cast<size_t>(Count / 8); }

private:
  // Fills the cache; fewer than `needed` bits left in the frame gives zero bits instead.
  void Refill(int needed) {
    while (Count <= 56 && Next != End) {
      Cache |= uint64_t{*Next++} << Count;
      Count += 8;
    }
    if (Count < needed) {
      Over = true;
      Count = needed;
    }
  }

  uint64_t Cache = 0;
  int Count = 0;
  const uint8_t* Next;
  const uint8_t* Begin;
  const uint8_t* End;
  bool Over = false;
};

}  // namespace TTALib
