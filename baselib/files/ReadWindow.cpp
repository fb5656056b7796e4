#include "baselib/files/ReadWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

ReadWindow::ReadWindow(int capacity) {
  if (capacity <= 0) return;
  buffer_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]);
  if (buffer_) capacity_ = capacity;
}

bool ReadWindow::Load(FileBackend& file, int64_t position, int64_t size) {
  const bool wasLoaded = loaded_;
  loaded_ = false;
  if (capacity_ <= 0 || position < 0 || position >= size) return false;
  const int64_t length = std::min<int64_t>(size, capacity_);
  const int64_t start = std::min(position, size - length);
  // A short step back to before the window (a frame reader giving back what it fetched
  // past a frame's end) keeps the bytes already held and reads only those in front of them.
  const int64_t gap = start_ - start;
  if (wasLoaded && gap > 0 && gap <= capacity_ / 4) {
    const int64_t kept = std::min(start + length, start_ + length_) - start_;
    std::memmove(buffer_.get() + gap, buffer_.get(), static_cast<size_t>(kept));
    if (!file.SeekTo(start) || file.Read(buffer_.get(), static_cast<size_t>(gap)) != static_cast<size_t>(gap))
      return false;
    start_ = start;
    length_ = gap + kept;
    loaded_ = true;
    return true;
  }
  length_ = length;
  start_ = start;
  if (!file.SeekTo(start_)) return false;
  if (file.Read(buffer_.get(), static_cast<size_t>(length_)) != static_cast<size_t>(length_)) return false;
  loaded_ = true;
  return true;
}
