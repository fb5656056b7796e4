#pragma once
// The bytes the frame walks look at: one large window of the input, filled straight from
// its descriptor where it has one (so the bytes are copied once, not through the byte
// file's own window as well), else through the byte file. The walks step from header to
// header inside it without a call into the byte file per frame; a load never moves the
// byte file's position when the input has a descriptor.
#include <cstdint>
#include <memory>

#include "baselib/files/CBinFile.h"

class MP3WalkBuffer {
public:
  // Dozens of frames of any rate, in one read each; small enough to stay in the processor's
  // cache beside a split's kernel copy (larger windows measured no faster).
  static constexpr int Capacity = 64 << 10;

  // Forgets what the window holds; the next look loads from `in` (null: nothing is held).
  void Attach(CBinFileReader* in, int64_t end);
  // The bytes from `position` on, at least `minimum` of them (at most Capacity): the window
  // is loaded from `position` when it holds fewer. `held` tells how many follow in the window
  // (never past the end given to Attach). Null when `minimum` bytes do not lie before that
  // end or cannot be read.
  const uint8_t* From(int64_t position, int minimum, int& held);
  // The `length` bytes at `position`, as From gives them.
  const uint8_t* At(int64_t position, int length) {
    int held = 0;
    return From(position, length, held);
  }

private:
  bool Load(int64_t position);

  std::unique_ptr<uint8_t[]> Bytes;
  CBinFileReader* Input = nullptr;
  int64_t End = 0;
  int64_t Start = 0;  // file position of the window's first byte
  int Length = 0;     // bytes held
};
