#include "audio/ogg/OggPageSource.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "audio/Audio_ThreadBudget.h"

OggPageSource::OggPageSource(const CBinFileReader& file, int64_t from, int64_t size, int threads,
                             int64_t stretchBytes)
    : file_(file), from_(from), stretchBytes_(std::max<int64_t>(stretchBytes, 1)), at_(from) {
  stretches_ = size > from ? (size - from + stretchBytes_ - 1) / stretchBytes_ : 0;
  const int count = std::clamp(threads, 1, audiothreads::MaxSearchThreads);
  // A stretch a thread, and two more waiting to be taken.
  slots_ = std::vector<Slot>(static_cast<size_t>(count + 2));
  if (stretches_ < 2) {
    stretches_ = 0;  // searched on the reading side alone
    return;
  }
  try {
    searchers_.emplace(count);
  } catch (const std::system_error&) {
    stretches_ = 0;  // no thread to be had: the reading side searches alone
    return;
  }
  SubmitSearches(true);
}

OggPageSource::~OggPageSource() {
  // The stopped jobs still waiting end without searching.
  if (searchers_) searchers_->RequestStop();
  searchers_.reset();
}

void OggPageSource::SubmitSearches(bool now) {
  const auto slots = static_cast<int64_t>(slots_.size());
  const int64_t end = std::min(stretches_, done_ + slots);
  if (!now && end - submitted_ < slots / 2) return;
  for (; submitted_ < end; ++submitted_) {
    const int64_t k = submitted_;
    Slot& slot = slots_[static_cast<size_t>(k % slots)];
    // A search that cannot take the memory it needs leaves its stretch to the reading side.
    slot.Job = searchers_->Submit([this, &slot, k](const std::stop_token& stop) {
      slot.Failed = true;
      if (stop.stop_requested()) return;
      try {
        slot.Run.Walk(file_, StretchStart(k), StretchStart(k + 1));
        slot.Failed = false;
      } catch (const std::bad_alloc&) {
      }
    });
  }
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
    run_ = nullptr;
    TakeStretch();
  }
}

void OggPageSource::TakeStretch() {
  const auto slots = static_cast<int64_t>(slots_.size());
  // The stretch taken last is done with: its slot is free for a later one.
  done_ = taken_;
  if (done_ > 0) SubmitSearches(false);
  while (taken_ < stretches_) {
    const int64_t k = taken_++;
    if (k >= submitted_) SubmitSearches(true);
    Slot& slot = slots_[static_cast<size_t>(k % slots)];
    // Run here when no searcher has taken it yet.
    slot.Job.Wait();
    const int64_t end = StretchStart(k + 1);
    if (at_ >= end) {
      done_ = taken_;  // the search has come past the whole stretch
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
      nextPage_ = first;
      return;
    }
    done_ = taken_;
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
