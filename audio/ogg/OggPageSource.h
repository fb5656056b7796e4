#pragma once
// The pages of a file from a position on, in order, as one search of the page layer would
// find them (OggPageRun), found on several threads: each searches a stretch of its own, and
// a stretch's pages are taken where its search meets the search before it. The search
// that has come to a stretch stands at a position past the stretch's start; the stretch's
// own search, which began at that start, has stood there too unless a page it found covers
// that position. Where one does (a page's bytes that look like a page of their own), the
// stretch is searched again from that position, on the taking thread. The checksums, the
// reading and the search are what the threads share out; the pages come out as they would
// from one search.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "audio/ogg/OggPageRun.h"

class OggPageSource {
public:
  // Bytes of a stretch: small enough that a thread's checksums read them from its own cache.
  static constexpr int64_t StretchBytes = 256 << 10;
  // Threads at most, whatever the machine has: the reading of the file bounds them.
  static constexpr int MaxThreads = 4;

  // From `from` of the open file (of a kind that ReadsAtPositions), `size` bytes long when it
  // is opened (the search goes on past, should the file have grown); `threads` threads search.
  OggPageSource(const CBinFileReader& file, int64_t from, int64_t size, int threads,
                int64_t stretchBytes = StretchBytes);
  // Waits for the threads.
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
    int64_t Stretch = -1;  // the stretch searched into Run, -1 while none is
    bool Failed = false;   // its search ran out of memory
  };
  void Search();
  void Release(Slot& slot);
  // Goes on with the stretch after the one taken last, or past the file's size when opened.
  void TakeStretch();
  int64_t StretchStart(int64_t k) const { return from_ + k * stretchBytes_; }

  const CBinFileReader& file_;
  const int64_t from_;
  const int64_t stretchBytes_;
  int64_t stretches_ = 0;  // of the file's size when opened; 0 when none is searched apart

  std::mutex lock_;
  std::condition_variable searched_;  // a slot is filled
  std::condition_variable freed_;     // a slot is taken, or the source closes
  std::vector<Slot> slots_;
  int64_t nextToSearch_ = 0;
  int64_t taken_ = 0;  // stretches taken or passed over by the reading side
  bool closing_ = false;
  int searchersWaiting_ = 0;
  int64_t wokenAt_ = 0;          // taken_ when the waiting searchers were woken last
  int64_t readerWaitsFor_ = -1;  // the stretch the reading side waits for
  std::vector<std::thread> threads_;

  // The reading side.
  const OggPageRun* run_ = nullptr;  // pages being given out: a slot's, or own_
  size_t nextPage_ = 0;
  int64_t nextStretch_ = 0;
  Slot* slot_ = nullptr;             // the slot of run_, held until it is done
  OggPageRun own_;                   // stretches searched on the reading side
  int64_t at_ = 0;
  bool ended_ = false;
};
