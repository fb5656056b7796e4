#include "audio/ogg/OggPageReader.h"

#include <cstring>

#include "audio/ogg/OggPageSeek.h"
#include "baselib/files/CBinFile.h"
#include "baselib/files/ReadAt.h"

namespace {

// Room past what a read asks for, so that the buffer seldom grows again.
constexpr size_t SpareBytes = 4096;

}  // namespace

void OggPageReader::Clear() {
  search_.reset();
  fill_ = returned_ = 0;
  fedEnd_ = 0;
  broken_ = false;
  page_ = OggPage{};
  pageNo_ = -1;
}

bool OggPageReader::Restart(int64_t offset) {
  search_.reset();
  fill_ = returned_ = 0;
  fedEnd_ = offset;
  return file_ && file_->Seek(offset, 0);
}

bool OggPageReader::Take(int readSize) {
  if (!file_ || broken_) return false;
  if (search_) return TakeSearched();
  for (;;) {
    const uint8_t* at = data_.data() + returned_;
    const int64_t found = fill_ > returned_ ? OggPageSeek(at, static_cast<int64_t>(fill_ - returned_)) : 0;
    if (found == 0) {
      if (!Feed(readSize)) return false;
      continue;
    }
    // Bytes that are no page are passed over; the bytes held are searched on before more
    // are read, so that a hole in the file's last bytes does not end it.
    returned_ += static_cast<size_t>(found < 0 ? -found : found);
    if (found < 0) continue;
    page_ = OggPage::Over(at, found, fedEnd_ - static_cast<int64_t>(fill_ - (at - data_.data())));
    pageNo_ = page_.Number();
    return true;
  }
}

bool OggPageReader::Feed(int bytes) {
  if (returned_ > 0) {
    fill_ -= returned_;
    if (fill_ > 0) std::memmove(data_.data(), data_.data() + returned_, fill_);
    returned_ = 0;
  }
  if (data_.size() - fill_ < static_cast<size_t>(bytes)) data_.resize(fill_ + static_cast<size_t>(bytes) + SpareBytes);
  const int n = file_->Read(data_.data() + fill_, bytes);
  if (n > 0) {
    fedEnd_ += n;
    fill_ += static_cast<size_t>(n);
    return true;
  }
  NoteCutOff(data_.data() + returned_, static_cast<int64_t>(fill_ - returned_));
  return false;
}

void OggPageReader::NoteCutOff(const uint8_t* rest, int64_t bytes) {
  if (bytes >= 22 && std::memcmp(rest, "OggS", 4) == 0) pageNo_ = ReadLE32(rest + 18);
}

void OggPageReader::BeginSearch(int threads, int64_t stretchBytes) {
  if (search_ || threads < 1 || !file_) return;
  const int64_t from = SearchOffset();
  if (!ReadsAtPositions(*file_) || file_->Size - from <= 2 * stretchBytes) return;
  threads_ = threads;
  search_ = std::make_unique<OggPageSource>(*file_, from, file_->Size, threads, stretchBytes);
}

void OggPageReader::EndSearch() {
  if (!search_) return;
  // What the buffer held from before the search is behind it now. A file that cannot be
  // read on from there (it shrank meanwhile) is read no further, rather than from wherever
  // its position stands.
  if (!Restart(search_->At())) broken_ = true;
}

int64_t OggPageReader::SearchOffset() const {
  if (search_) return search_->At();
  return fedEnd_ - static_cast<int64_t>(fill_ - returned_);
}

bool OggPageReader::TakeSearched() {
  OggFoundPage found;
  const uint8_t* segmentBytes = nullptr;
  const uint8_t* at = search_->Next(found, segmentBytes);
  if (!at) {
    const std::span<const uint8_t> rest = search_->Rest();
    NoteCutOff(rest.data(), static_cast<int64_t>(rest.size()));
    return false;
  }
  page_ = OggPage::Over(at, found.Bytes, found.Offset);
  page_.SegmentBytes = segmentBytes;
  pageNo_ = page_.Number();
  return true;
}
