#pragma once
// The pages of one stretch of a file, found as the page layer's search finds them
// (OggPageSeek): from a position on, a page where one begins whole with its checksum right,
// else on to the next "O". The search is the same wherever it begins, so two searches meet
// for good at the first position both stand on; OggPageSource lets threads search stretches
// of their own and joins what they found on that rule.
//
// The bytes are read at their positions (ReadAt), which leaves the file's own position alone.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "baselib/files/CBinFile.h"

struct OggFoundPage {
  int64_t Offset = 0;  // in the file
  int32_t Bytes = 0;
  // Where the page's segment bytes begin in the run's list of them (SegmentBytesOf).
  uint32_t SegmentBytes = 0;
};

class OggPageRun {
public:
  // A page's header, segment table and body at most.
  static constexpr int MaxPageBytes = 27 + 255 + 255 * 255;

  // Searches from `from` until the search stands at or past `end`, or until the file ends,
  // reading the bytes of file at their positions. A failed read ends the file there, as it
  // ends a reading of the page layer.
  void Walk(const CBinFileReader& file, int64_t from, int64_t end);
  // The pages found, in file order; the last may run on past `end`.
  std::span<const OggFoundPage> Pages() const { return pages_; }
  // The bytes of a page listed.
  const uint8_t* BytesOf(const OggFoundPage& page) const { return bytes_.get() + (page.Offset - from_); }
  // The first body byte of each of the page's segments (0 for an empty one), one byte a
  // segment: what a count of the packets reads of the body (a packet's first byte tells
  // its block size), gathered here, on the searching thread, where the bytes were just
  // checked, so that the counting thread reads them in one run instead of a line a packet.
  const uint8_t* SegmentBytesOf(const OggFoundPage& page) const { return segmentBytes_.data() + page.SegmentBytes; }
  // Where the search stands after the walk: past every page listed, at or past `end` unless
  // the file ended first.
  int64_t Stop() const { return stop_; }
  // The file ended before the search got to `end`: from Stop on, the bytes left (Rest) hold
  // no whole page.
  bool Ended() const { return ended_; }
  std::span<const uint8_t> Rest() const;

private:
  // Reads on until the bytes held reach `upTo`, or the file ends; false when nothing more
  // could be read.
  bool ReadOn(int64_t upTo);
  void AddPage(int64_t at, int64_t bytes);

  const CBinFileReader* file_ = nullptr;
  std::unique_ptr<uint8_t[]> bytes_;
  int64_t capacity_ = 0;
  int64_t from_ = 0;   // file offset of bytes_[0]
  int64_t held_ = 0;   // bytes read
  std::vector<OggFoundPage> pages_;
  std::vector<uint8_t> segmentBytes_;
  int64_t stop_ = 0;
  bool ended_ = false;
};
