#include "audio/ogg/OggPageSource.h"

#include <algorithm>
#include <new>
#include <system_error>

OggPageSource::OggPageSource(const CBinFileReader& file, int64_t from, int64_t size, int threads,
                             int64_t stretchBytes)
    : file_(file), from_(from), stretchBytes_(std::max<int64_t>(stretchBytes, 1)), at_(from) {
  stretches_ = size > from ? (size - from + stretchBytes_ - 1) / stretchBytes_ : 0;
  const int count = std::clamp(threads, 1, MaxThreads);
  // A stretch a thread, and two more waiting to be taken.
  slots_ = std::vector<Slot>(static_cast<size_t>(count + 2));
  if (stretches_ < 2) {
    stretches_ = 0;  // searched on the reading side alone
    return;
  }
  try {
    for (int t = 0; t < count; ++t) threads_.emplace_back([this] { Search(); });
  } catch (const std::system_error&) {
    // Threads the system refused: the ones made do the work, or the reading side alone.
    if (threads_.empty()) stretches_ = 0;
  }
}

OggPageSource::~OggPageSource() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    closing_ = true;
  }
  freed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void OggPageSource::Search() {
  const auto slots = static_cast<int64_t>(slots_.size());
  for (;;) {
    int64_t k = 0;
    bool chain = false;
    {
      std::unique_lock<std::mutex> guard(lock_);
      // A stretch's slot is free once the stretch that many before it is taken.
      const auto free = [&] { return closing_ || nextToSearch_ >= stretches_ || nextToSearch_ < taken_ + slots; };
      if (!free()) {
        ++searchersWaiting_;
        freed_.wait(guard, free);
        --searchersWaiting_;
      }
      if (closing_ || nextToSearch_ >= stretches_) return;
      k = nextToSearch_++;
      // Searchers wake one another, so that waking them costs the reading side one wake.
      chain = searchersWaiting_ > 0 && nextToSearch_ < stretches_ && nextToSearch_ < taken_ + slots;
    }
    if (chain) freed_.notify_one();
    Slot& slot = slots_[static_cast<size_t>(k % slots)];
    // A search that cannot take the memory it needs leaves its stretch to the reading side.
    try {
      slot.Run.Walk(file_, StretchStart(k), StretchStart(k + 1));
      slot.Failed = false;
    } catch (const std::bad_alloc&) {
      slot.Failed = true;
    }
    bool wake = false;
    {
      const std::lock_guard<std::mutex> guard(lock_);
      slot.Stretch = k;
      wake = readerWaitsFor_ == k;
    }
    if (wake) searched_.notify_one();
  }
}

void OggPageSource::Release(Slot& slot) {
  bool wake = false;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    slot.Stretch = -1;
    ++taken_;
    // Waking a thread costs more than a few stretches take: a searcher that waits is woken
    // once half the slots are free (or when the reading side waits, see TakeStretch), and
    // wakes the next.
    wake = searchersWaiting_ > 0 && taken_ - wokenAt_ >= static_cast<int64_t>(slots_.size() / 2);
    if (wake) wokenAt_ = taken_;
  }
  if (wake) freed_.notify_one();
}

const uint8_t* OggPageSource::Next(OggFoundPage& page, const uint8_t*& segmentBytes) {
  for (;;) {
    if (run_ && nextPage_ < run_->Pages().size()) {
      page = run_->Pages()[nextPage_++];
      at_ = page.Offset + page.Bytes;
      segmentBytes = run_->SegmentBytesOf(page);
      return run_->BytesOf(page);
    }
    if (ended_) return nullptr;
    if (run_) {
      at_ = std::max(at_, run_->Stop());
      if (run_->Ended()) {
        ended_ = true;
        return nullptr;
      }
    }
    if (slot_) Release(*slot_);
    slot_ = nullptr;
    run_ = nullptr;
    TakeStretch();
  }
}

void OggPageSource::TakeStretch() {
  const auto slots = static_cast<int64_t>(slots_.size());
  while (nextStretch_ < stretches_) {
    const int64_t k = nextStretch_++;
    Slot& slot = slots_[static_cast<size_t>(k % slots)];
    {
      std::unique_lock<std::mutex> guard(lock_);
      if (slot.Stretch != k) {
        // Searchers left asleep until more slots were free must go on now.
        if (searchersWaiting_ > 0) {
          wokenAt_ = taken_;
          freed_.notify_one();
        }
        readerWaitsFor_ = k;
        searched_.wait(guard, [&] { return slot.Stretch == k; });
        readerWaitsFor_ = -1;
      }
    }
    const int64_t end = StretchStart(k + 1);
    if (at_ >= end) {
      Release(slot);  // the search has come past the whole stretch
      continue;
    }
    // The stretch's own search stood where ours stands unless it stopped short of it, or a
    // page it found (and ours passed over) covers it.
    const std::span<const OggFoundPage> pages = slot.Run.Pages();
    bool meets = !slot.Failed && slot.Run.Stop() >= at_;
    size_t first = 0;
    for (; first < pages.size() && pages[first].Offset < at_; ++first)
      meets &= pages[first].Offset + pages[first].Bytes <= at_;
    if (meets) {
      run_ = &slot.Run;
      slot_ = &slot;
      nextPage_ = first;
      return;
    }
    Release(slot);
    own_.Walk(file_, at_, end);
    run_ = &own_;
    nextPage_ = 0;
    return;
  }
  // Past the file's size when opened: on as one search, a stretch at a time.
  own_.Walk(file_, at_, at_ + stretchBytes_);
  run_ = &own_;
  nextPage_ = 0;
}
