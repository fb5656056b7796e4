#pragma once
// A reader's window: one run of the file's bytes, loaded in a single read (after a short
// step back, only the bytes in front of those it already holds are read).
#include <cstdint>
#include <memory>

#include "baselib/files/FileBackend.h"

class ReadWindow {
public:
  // Capacity() is 0 when the buffer could not be allocated.
  explicit ReadWindow(int capacity);

  int Capacity() const { return capacity_; }
  void Invalidate() { loaded_ = false; }
  bool Holds(int64_t position) const { return loaded_ && position >= start_ && position - start_ < length_; }
  // Loads the window holding `position` (below `size`). A window that would pass the
  // end is placed to end there, so reading backwards near the end stays in one window.
  // A short read fails the load.
  bool Load(FileBackend& file, int64_t position, int64_t size);
  const uint8_t* At(int64_t position) const { return buffer_.get() + (position - start_); }
  int64_t BytesFrom(int64_t position) const { return start_ + length_ - position; }

private:
  std::unique_ptr<uint8_t[]> buffer_;
  int capacity_ = 0;
  int64_t start_ = 0;
  int64_t length_ = 0;
  bool loaded_ = false;
};
