// OGG_Reader's pages searched on threads beside the walk (see OggPageSource), and the page
// layer's reading taken up again where that search stands.
#include <algorithm>

#include "audio/ogg/OGG_Reader.h"
#include "audio/ogg/OggState.h"
#include "audio/Audio_ThreadBudget.h"
#include "baselib/files/ReadAt.h"

int OGG_Reader::WalkPageThreads() const {
  // The walking thread counts its pages' packets meanwhile.
  return audiothreads::ScanSearchThreads(PageThreads);
}

void OGG_Reader::BeginPageSearch(int threads) {
  if (pageSearch_ || threads < 1 || !InputFile) return;
  const int64_t from = SearchOffset();
  if (!ReadsAtPositions(*InputFile) || InputFile->Size - from <= 2 * PageStretchBytes) return;
  searchThreads_ = threads;
  pageSearch_ = std::make_unique<OggPageSource>(*InputFile, from, InputFile->Size, threads, PageStretchBytes);
}

void OGG_Reader::EndPageSearch() {
  if (!pageSearch_) return;
  const int64_t at = pageSearch_->At();
  pageSearch_.reset();
  // What the page layer held from before the search is behind it now.
  ogg_sync_reset(&State->Sync);
  fedEnd_ = at;
  // A file that cannot be read on from there (it shrank meanwhile) is read no further,
  // rather than from wherever its position stands.
  if (!InputFile->Seek(at, 0)) readingBroken_ = true;
}

int64_t OGG_Reader::SearchOffset() const {
  if (pageSearch_) return pageSearch_->At();
  const ogg_sync_state& sync = State->Sync;
  return fedEnd_ - (sync.fill - sync.returned);
}

int64_t OGG_Reader::ProgressPosition() const {
  return pageSearch_ ? pageSearch_->At() : Audio_Reader::ProgressPosition();
}

bool OGG_Reader::TakeSearchedPage() {
  OggReadState& s = *State;
  OggFoundPage page;
  const uint8_t* at = pageSearch_->Next(page, searchedSegmentBytes_);
  if (!at) {
    searchedSegmentBytes_ = nullptr;
    const std::span<const uint8_t> rest = pageSearch_->Rest();
    NoteCutOffPage(rest.data(), static_cast<int64_t>(rest.size()));
    return false;
  }
  // The page layer's page, over the search's bytes: libogg only reads them.
  s.Page.header = const_cast<unsigned char*>(at);
  s.Page.header_len = 27 + at[26];
  s.Page.body = s.Page.header + s.Page.header_len;
  s.Page.body_len = page.Bytes - s.Page.header_len;
  s.PageNo = ogg_page_pageno(&s.Page);
  takenOffset_ = page.Offset;
  return true;
}
