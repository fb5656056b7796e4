#pragma once
// A writer's window: bytes owed to the file from Start() on, written in one piece by Flush.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "baselib/files/FileBackend.h"

class WriteWindow {
public:
  // Capacity() is 0 when the buffer could not be allocated.
  explicit WriteWindow(int capacity);

  int Capacity() const { return capacity_; }
  bool IsEmpty() const { return length_ == 0; }
  int64_t End() const { return start_ + length_; }
  // True when a byte at `position` goes into this window: inside it or right after
  // its bytes, with room left.
  bool Accepts(int64_t position) const {
    return position >= start_ && position <= start_ + length_ && position - start_ < capacity_;
  }
  // Starts an empty window at `position`; only after Flush.
  void StartAt(int64_t position) { start_ = position; length_ = 0; }
  // Copies what fits from `position` on; returns the bytes taken.
  size_t Put(int64_t position, const uint8_t* data, size_t length);
  // Writes the window's bytes at its start and empties it; false on a failed move or write.
  bool Flush(FileBackend& file);

private:
  std::unique_ptr<uint8_t[]> buffer_;
  int capacity_ = 0;
  int64_t start_ = 0;
  int64_t length_ = 0;
};
