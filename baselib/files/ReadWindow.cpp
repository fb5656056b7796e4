#include "baselib/files/ReadWindow.h"

#include <algorithm>
#include <new>

ReadWindow::ReadWindow(int capacity) {
  if (capacity <= 0) return;
  buffer_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]);
  if (buffer_) capacity_ = capacity;
}

bool ReadWindow::Load(FileBackend& file, int64_t position, int64_t size) {
  loaded_ = false;
  if (capacity_ <= 0 || position < 0 || position >= size) return false;
  length_ = std::min<int64_t>(size, capacity_);
  start_ = std::min(position, size - length_);
  if (!file.SeekTo(start_)) return false;
  if (file.Read(buffer_.get(), static_cast<size_t>(length_)) != static_cast<size_t>(length_)) return false;
  loaded_ = true;
  return true;
}
