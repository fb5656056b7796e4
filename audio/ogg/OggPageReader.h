#pragma once
// The pages of an Ogg file in file order, each whole and with its checksum right (see
// OggPageSeek): bytes that are no page are passed over. The bytes are read a stretch at a
// time into a buffer of the layer's own; between BeginSearch and EndSearch the pages are
// searched on threads instead (OggPageSource), and come out as this reading would give them.
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/ogg/OggPage.h"
#include "audio/ogg/OggPageSource.h"

class CBinFileReader;

class OggPageReader {
public:
  // Reads the file from its position on; the file outlives the reader.
  explicit OggPageReader(CBinFileReader* file) : file_(file) {}

  // Nothing held, the search ended, the count of pages read forgotten.
  void Clear();
  // Forgets the bytes held; the next page is searched from `offset`, where the file's
  // position is put. False when it cannot be put there.
  bool Restart(int64_t offset);
  // Reads nothing more: the file no longer holds what the reading took it for.
  void Break() { broken_ = true; }

  // The next page into Page(), reading readSize bytes at a time; false at the end of the file.
  bool Take(int readSize);
  const OggPage& Page() const { return page_; }
  // The number of the page taken last, -1 before the first; at the end of a file cut off in
  // a page, that page's.
  int64_t PageNo() const { return pageNo_; }
  void SetPageNo(int64_t page) { pageNo_ = page; }

  // From here until EndSearch the pages are searched on `threads` threads, `stretchBytes` at
  // a time, when the file reads at positions and more than two stretches are left.
  void BeginSearch(int threads, int64_t stretchBytes);
  // The reading goes on from where the search stands.
  void EndSearch();
  // The threads of the search that runs, 0 when none does.
  int SearchThreads() const { return search_ ? threads_ : 0; }
  // File offset where the next page is searched from.
  int64_t SearchOffset() const;
  // Of the search that runs, -1 when none does.
  int64_t SearchAt() const { return search_ ? search_->At() : -1; }

private:
  // Hands the next bytes of the file to the buffer; false at the end or on failure.
  bool Feed(int bytes);
  bool TakeSearched();
  // At the end of the file: the bytes left, when they begin a page cut off, tell its number.
  void NoteCutOff(const uint8_t* rest, int64_t bytes);

  CBinFileReader* file_;
  std::vector<uint8_t> data_;
  size_t fill_ = 0;
  size_t returned_ = 0;  // bytes before it were searched
  int64_t fedEnd_ = 0;   // file offset just past the bytes fed
  bool broken_ = false;
  OggPage page_;
  int64_t pageNo_ = -1;
  std::unique_ptr<OggPageSource> search_;  // between BeginSearch and EndSearch
  int threads_ = 0;
};
