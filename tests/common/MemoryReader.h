#pragma once
// A byte-file reader over bytes in memory (a fuzzer's input, a test's hand-made file), with
// the seek rules of the real readers (a position from 0 to the size), so that tag searches
// run fast and without files. Header-only: the fuzz targets and the tests both use it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "baselib/files/CBinFile.h"

class MemoryReader : public CBinFileReader {
public:
  MemoryReader(const uint8_t* data, size_t size) : Bytes(data, data + size) {
    Mode = 1;
    IsOpen = true;
    Size = static_cast<int64_t>(size);
  }

  bool Open(const std::u16string&, bool) override { return false; }
  int64_t GetSize() override { return Size; }
  bool Close() override {
    IsOpen = false;
    return true;
  }
  bool IsEOF() const override { return Position >= Size; }
  int64_t Tell() const override { return Position; }
  bool Seek(int64_t offset, int whence) override {
    const int64_t base = whence == 0 ? 0 : whence == 1 ? Position : whence == 2 ? Size : -1;
    if (base < 0) return false;
    const int64_t target = base + offset;
    if (target < 0 || target > Size) return false;
    Position = target;
    return true;
  }
  void Rewind() override { Position = 0; }
  int Read(void* buffer, int length) override {
    if (buffer == nullptr || length < 1 || !IsOpen) return 0;
    const int64_t n = std::min<int64_t>(length, Size - Position);
    if (n <= 0) return 0;
    std::memcpy(buffer, Bytes.data() + Position, static_cast<size_t>(n));
    Position += n;
    return static_cast<int>(n);
  }

private:
  std::vector<uint8_t> Bytes;
  int64_t Position = 0;
};
