// ID3v2 tags at or after the start of a file: reading either succeeds, fails or throws
// the tag class's own text; whatever was read renders and reads back with the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/TagError.h"
#include "baselib/text/TextLine.h"
#include "tests/common/MemoryReader.h"

namespace {

void CheckRoundTrip(ID3v2_Tags& tag) {
  tag.PrepareData();
  if (!tag.IsPrepared()) std::abort();  // a tag read from 64 KiB always fits its size field
  MemoryReader rendered(tag.GetData(), static_cast<size_t>(tag.GetDataLength()));
  ID3v2_Tags again;
  TagRange range;
  if (!again.Read(&rendered, &range, TagDirection::Here, 0)) std::abort();
  if (range.Size != tag.GetDataLength() || again.FrameCount() != tag.FrameCount()) std::abort();
  for (int32_t i = 0; i < tag.FrameCount(); ++i) {
    if (again.GetFrame(i)->GetFrameID() != tag.GetFrame(i)->GetFrameID()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryReader file(data, size);
  ID3v2_Tags tag;
  TagRange range;
  bool found = false;
  try {
    found = tag.Read(&file, &range, TagDirection::Forward, 64);
  } catch (const TagError&) {
    if (!tag.IsEmpty() || tag.FrameCount() != 0) std::abort();
    return 0;
  }
  if (!found) {
    if (tag.FrameCount() != 0) std::abort();
    return 0;
  }
  if (range.Start < 0 || range.Size < 10 || range.End >= static_cast<int64_t>(size)) std::abort();
  TextLine report;
  tag.PrintInfo(&report);
  const ANY_Tags fields = tag.ToAny();
  CheckRoundTrip(tag);

  ID3v2_Tags converted;
  converted.FromAny(&fields);
  CheckRoundTrip(converted);
  return 0;
}
