#pragma once
// Builds one frame's bit stream in memory, lowest bit first, and pads it to a whole byte.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TTALib {

class BitWriter {
public:
  // Makes room for at least `bytes` more bytes before the next values are added.
  void Reserve(size_t bytes) {
    if (Bytes.size() - Used < bytes + 8) Bytes.resize(Bytes.size() + bytes + 65536);
  }

  // The low n bits (0..32) of value. Reserve must have made room for them.
  void WriteBits(uint32_t value, int n) {
    Cache |= uint64_t{value & static_cast<uint32_t>((uint64_t{1} << n) - 1)} << Count;
    Count += n;
    Drain();
  }

  // n one bits and a zero bit.
  void WriteUnary(uint32_t n) {
    while (n >= 32) {
      WriteBits(0xFFFFFFFFu, 32);
      n -= 32;
    }
    WriteBits((uint32_t{1} << n) - 1, static_cast<int>(n) + 1);
  }

  // Pads the last byte with zero bits; the frame's bytes.
  const std::vector<uint8_t>& Finish(size_t& length) {
    Reserve(8);
    while (Count > 0) {
      Bytes[Used++] = static_cast<uint8_t>(Cache);
      Cache >>= 8;
      Count = Count > 8 ? Count - 8 : 0;
    }
    length = Used;
    return Bytes;
  }

  void Clear() {
    Used = 0;
    Cache = 0;
    Count = 0;
  }

private:
  void Drain() {
    while (Count >= 8) {
      Bytes[Used++] = static_cast<uint8_t>(Cache);
      Cache >>= 8;
      Count -= 8;
    }
  }

  std::vector<uint8_t> Bytes;
  size_t Used = 0;
  uint64_t Cache = 0;
  int Count = 0;
};

}  // namespace TTALib
