/*
 * Walk reads a stretch into one buffer and steps OggPageSeek through it, listing pages and passing
 * over other bytes. When the bytes held are too few to tell, it reads on and asks again at the
 * same position. The next Walk reuses the buffer and lists, so pages and bytes handed out last
 * only until then.
 */
#include "audio/ogg/OggPageRun.h"

#include <algorithm>

#include "audio/ogg/OggPageSeek.h"
#include "baselib/files/ReadAt.h"

namespace {

// Read with the stretch, so that the page that runs on past its end is most often held
// already (pages of audio are a few kilobytes).
constexpr int64_t ReadPastEnd = 16 << 10;

}  // namespace

void OggPageRun::Walk(const CBinFileReader& file, int64_t from, int64_t end) {
  file_ = &file;
  from_ = from;
  held_ = 0;
  pages_.clear();
  segmentBytes_.clear();
  ended_ = false;
  // A page that begins before end ends at most MaxPageBytes past it.
  const int64_t needed = std::max<int64_t>(end - from, 0) + MaxPageBytes;
  if (needed > capacity_) {
    bytes_.reset(new uint8_t[static_cast<size_t>(needed)]);
    capacity_ = needed;
  }
  int64_t at = from;
  ReadOn(std::min(end + ReadPastEnd, from + capacity_));
  while (at < end) {
    // With MaxPageBytes held from at, the answer is never 0, so a ReadOn that adds nothing means
    // the file gave no more.
    const int64_t found = OggPageSeek(bytes_.get() + (at - from_), from_ + held_ - at);
    if (found > 0) {
      AddPage(at, found);
      at += found;
    } else if (found < 0) {
      at -= found;
    } else if (!ReadOn(at + MaxPageBytes)) {
      ended_ = true;
      break;
    }
  }
  stop_ = at;
}

void OggPageRun::AddPage(int64_t at, int64_t bytes) {
  const uint8_t* page = bytes_.get() + (at - from_);
  const int segments = page[26];
  const uint8_t* body = page + 27 + segments;
  const size_t first = segmentBytes_.size();
  segmentBytes_.resize(first + static_cast<size_t>(segments));
  uint8_t* out = segmentBytes_.data() + first;
  int64_t offset = 0;
  for (int i = 0; i < segments; ++i) {
    const int value = page[27 + i];
    // An empty last segment has no byte to read: with lacing 255, 0 its offset is 255, just past
    // the body.
    out[i] = value > 0 ? body[offset] : 0;
    offset += value;
  }
  // An index is kept, not a pointer, because segmentBytes_ may move as it grows.
  pages_.push_back(OggFoundPage{at, static_cast<int32_t>(bytes), static_cast<uint32_t>(first)});
}

bool OggPageRun::ReadOn(int64_t upTo) {
  const int64_t before = held_;
  const int64_t wanted = std::min(upTo, from_ + capacity_) - from_;
  if (file_ && held_ < wanted) {
    const int n = ReadAt(*file_, bytes_.get() + held_, static_cast<int>(wanted - held_), from_ + held_);
    held_ += std::max(n, 0);
  }
  // A failed read adds nothing, so Walk ends as at the file's end.
  return held_ > before;
}

std::span<const uint8_t> OggPageRun::Rest() const {
  const int64_t start = std::clamp<int64_t>(stop_ - from_, 0, held_);
  return {bytes_.get() + start, static_cast<size_t>(held_ - start)};
}
