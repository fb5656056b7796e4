#include "baselib/tags/Base_Tags.h"

#include "baselib/files/CBinFile.h"

bool Base_Tags::Search(CBinFileReader& file, TagDirection direction, int32_t tries,
                       const std::function<bool()>& attempt) {
  const bool moves = direction == TagDirection::Forward || direction == TagDirection::Backward;
  const bool limited = !(moves && tries < 0);
  int64_t p = file.Tell();
  for (;;) {
    const int64_t s = p;
    if (attempt()) return true;
    if (direction == TagDirection::Forward) {
      p = s + 1;
    } else if (direction == TagDirection::Backward) {
      p = s - 1;
    } else {
      return false;
    }
    if (limited) {
      if (tries <= 0) return false;
      --tries;
    }
    // A position before the start or past the end ends the search, whatever the
    // reader's own Seek would make of it.
    if (p < 0 || p > file.Size || !file.Seek(p, 0)) return false;
  }
}

bool Base_Tags::Read(CBinFileReader* file, TagRange* range, TagDirection direction, int32_t tries) {
  if (file == nullptr || !file->IsOpen) return false;
  TagRange found;
  bool ok = false;
  try {
    ok = Search(*file, direction, tries, [&] {
      found = TagRange{};
      return ReadAttempt(*file, found);
    });
  } catch (...) {
    // Never leave a half-read tag behind, not even when a format throws.
    Clear();
    throw;
  }
  if (!ok) {
    Clear();
    return false;
  }
  if (range != nullptr) *range = found;
  return true;
}

bool Base_Tags::WritePrepared(CBinFileWriter* file, TagRange* range) {
  if (file == nullptr || !file->IsOpen) return false;
  if (!IsPrepared()) PrepareData();
  const uint8_t* data = GetData();
  const int32_t length = GetDataLength();
  if (data == nullptr || length <= 0) return false;
  const int64_t start = file->Tell();
  // Only a write of every byte counts: a full disk that takes part of the tag is a failure.
  if (file->Write(data, length) != length) return false;
  if (range != nullptr) {
    range->Start = start;
    range->End = file->Tell() - 1;
    range->Size = length;
  }
  return true;
}
