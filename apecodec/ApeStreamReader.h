#pragma once
// The frame data of an APE file as the range decoder reads it: the file stores the byte
// stream in little-endian 32-bit words counted from the first frame, so every word is read
// back to front. Reads go through a small buffer with pread, within limits the caller has
// checked against the file's size; a read past the limit gives zeros and marks an overrun.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace apecodec {

class ApeStreamReader {
public:
  ApeStreamReader() : Buffer(BufferBytes) {}

  // Reads from byte `begin` up to `end` (absolute offsets) of the file open as `fd`, whose
  // words start at `wordsStart`; past the end, `slack` bytes more read as zeros.
  void Start(int fd, int64_t wordsStart, int64_t begin, int64_t end, int slack = 0);

  uint32_t Byte() {
    if (Next < Filled) return Buffer[Next++];
    return Refill();
  }
  // Steps back over the byte read last.
  void Unread() {
    if (Next > 0) --Next;
  }
  // Four bytes, most significant first.
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return value;
  }
  // The stream ran past its limit or the file could not be read.
  bool Overrun() const { return Failed; }
  // A byte at or past the limit was asked for (also one of the slack's zeros): what is
  // decoded from here on no longer comes from the file's bytes alone.
  bool PastEnd() const { return Failed || Beyond; }

private:
  static constexpr size_t BufferBytes = 1 << 16;
  uint32_t Refill();

  std::vector<uint8_t> Buffer;
  size_t Next = 0;
  size_t Filled = 0;
  int Fd = -1;
  int64_t FileAt = 0;  // the word-aligned offset the buffer's next fill starts at
  int64_t End = 0;
  int Slack = 0;
  bool Failed = false;
  bool Beyond = false;
};

}  // namespace apecodec
