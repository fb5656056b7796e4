// ID3v1 records found anywhere near the end of a file: reading never fails badly, and a
// record we render reads back as the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/text/TextLine.h"
#include "tests/common/MemoryReader.h"

namespace {

bool SameFields(const ANY_Tags& a, const ANY_Tags& b) {
  return a.Track == b.Track && a.Year == b.Year && a.Title == b.Title && a.Artist == b.Artist &&
         a.Album == b.Album && a.Genre == b.Genre && a.Comment == b.Comment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryReader file(data, size);
  file.Seek(0, 2);
  ID3v1_Tags tag;
  TagRange range;
  if (!tag.Read(&file, &range, TagDirection::Backward, 1024)) {
    if (!tag.IsEmpty()) std::abort();
    return 0;
  }
  if (range.Size != 128 || range.Start < 0 || range.End >= static_cast<int64_t>(size)) std::abort();
  TextLine report;
  tag.PrintInfo(&report);
  const ANY_Tags fields = tag.ToAny();

  tag.PrepareData();
  if (tag.GetDataLength() != 128) std::abort();
  MemoryReader rendered(tag.GetData(), 128);
  ID3v1_Tags again;
  if (!again.Read(&rendered, nullptr, TagDirection::Here, 0)) std::abort();
  if (!SameFields(again.ToAny(), fields)) std::abort();
  return 0;
}
