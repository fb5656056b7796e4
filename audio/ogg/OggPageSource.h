#pragma once
// The pages of a file from a position on, in order, as one search of the page layer would
// find them (OggPageRun), found by jobs on an executor of its own: each job searches a
// stretch, and a stretch's pages are taken where its search meets the search before it.
// The search that has come to a stretch stands at a position past the stretch's start; the
// stretch's own search, which began at that start, has stood there too unless a page it
// found covers that position. Where one does (a page's bytes that look like a page of their
// own), the stretch is searched again from that position, on the taking thread. The
// checksums, the reading and the search are what the jobs share out; the pages come out as
// they would from one search.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "audio/Audio_Executor.h"
#include "audio/ogg/OggPageRun.h"

class OggPageSource {
public:
  // Bytes of a stretch: small enough that a thread's checksums read them from its own cache.
  static constexpr int64_t StretchBytes = 256 << 10;

  // From `from` of the open file (of a kind that ReadsAtPositions), `size` bytes long when it
  // is opened (the search goes on past, should the file have grown); `threads` threads search
  // (at most audiothreads::MaxSearchThreads), made here, so with this thread's priority.
  OggPageSource(const CBinFileReader& file, int64_t from, int64_t size, int threads,
                int64_t stretchBytes = StretchBytes);
  // Stops the searches and waits for them.
  ~OggPageSource();
  OggPageSource(const OggPageSource&) = delete;
  OggPageSource& operator=(const OggPageSource&) = delete;

  // The next page and its bytes, which stay valid until the next call, as do its segment
  // bytes (OggPageRun::SegmentBytesOf); null once the search has come to the end of the file.
  const uint8_t* Next(OggFoundPage& page, const uint8_t*& segmentBytes);
  // Where the search stands: just past the page given last (or further at the end).
  int64_t At() const { return at_; }
  // At the end: the bytes from At on, which hold no whole page.
  std::span<const uint8_t> Rest() const { return run_ ? run_->Rest() : std::span<const uint8_t>(); }

private:
  struct Slot {
    OggPageRun Run;
    bool Failed = false;  // its search ran out of memory, or was stopped
    Audio_Executor::Handle Job;
  };
  // Submits the searches of the stretches whose slots are free, once half of them are (or
  // when the reading side waits for one not yet submitted): a job's start costs a wake.
  void SubmitSearches(bool now);
  // Goes on with the stretch after the one taken last, or past the file's size when opened.
  void TakeStretch();
  int64_t StretchStart(int64_t k) const { return from_ + k * stretchBytes_; }

  const CBinFileReader& file_;
  const int64_t from_;
  const int64_t stretchBytes_;
  int64_t stretches_ = 0;  // of the file's size when opened; 0 when none is searched apart
  std::vector<Slot> slots_;
  int64_t submitted_ = 0;  // stretches whose search was submitted
  int64_t taken_ = 0;      // stretches taken or passed over by the reading side
  int64_t done_ = 0;       // of those, the ones whose slot is free again
  std::optional<Audio_Executor> searchers_;  // last: its jobs end before the slots go

  // The reading side.
  const OggPageRun* run_ = nullptr;  // pages being given out: a slot's, or own_
  size_t nextPage_ = 0;
  OggPageRun own_;                   // stretches searched on the reading side
  int64_t at_ = 0;
  bool ended_ = false;
};
