/*
 * Collects bytes that lie next to each other so they reach the file in one write. Put works only
 * where Accepts agrees, and Flush has to precede a move elsewhere.
 */
#include "baselib/files/WriteWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

WriteWindow::WriteWindow(int capacity) {
  if (capacity <= 0) return;
  buffer_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]);
  if (buffer_) capacity_ = capacity;
}

size_t WriteWindow::Put(int64_t position, const uint8_t* data, size_t length) {
  if (!Accepts(position)) return 0;
  const int64_t offset = position - start_;
  // With capacity 8 and offset 6, a length of 5 is cut to 2.
  const size_t taken = std::min(length, static_cast<size_t>(capacity_ - offset));
  std::memcpy(buffer_.get() + offset, data, taken);
  length_ = std::max(length_, offset + static_cast<int64_t>(taken));
  return taken;
}

bool WriteWindow::Flush(FileBackend& file) {
  if (length_ == 0) return true;
  const size_t length = static_cast<size_t>(length_);
  // Emptied before the write, so a failed flush drops the bytes.
  length_ = 0;
  return file.SeekTo(start_) && file.Write(buffer_.get(), length) == length;
}
