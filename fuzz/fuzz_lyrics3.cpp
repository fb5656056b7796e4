// Lyrics3 blocks before the end of a file: reading never reads past the block, and a
// block we render reads back with the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "baselib/tags/Lyrics_Tags.h"
#include "baselib/text/TextLine.h"
#include "tests/common/MemoryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryReader file(data, size);
  file.Seek(0, 2);
  Lyrics_Tags tag;
  TagRange range;
  if (!tag.Read(&file, &range, TagDirection::Backward, 1024)) {
    if (!tag.IsEmpty()) std::abort();
    return 0;
  }
  if (range.Start < 0 || range.End >= static_cast<int64_t>(size) || range.Size != range.End - range.Start + 1) {
    std::abort();
  }
  int64_t fieldBytes = 0;
  for (const LyricsField& field : tag.GetFields()) fieldBytes += 8 + static_cast<int64_t>(field.Data.size());
  if (fieldBytes > range.Size) std::abort();  // every field lies inside the block
  TextLine report;
  tag.PrintInfo(&report);

  tag.PrepareData();
  if (!tag.IsPrepared()) std::abort();
  MemoryReader rendered(tag.GetData(), static_cast<size_t>(tag.GetDataLength()));
  rendered.Seek(-9, 2);
  Lyrics_Tags again;
  if (!again.Read(&rendered, nullptr, TagDirection::Here, 0)) std::abort();
  if (again.FieldCount() != tag.FieldCount() || again.GetHasLYR() != tag.GetHasLYR() ||
      again.GetLYRTimestamps() != tag.GetLYRTimestamps() || again.GetRandomSelection() != tag.GetRandomSelection()) {
    std::abort();
  }
  for (int32_t i = 0; i < tag.FieldCount(); ++i) {
    if (again.GetFields()[i].Id != tag.GetFields()[i].Id || again.GetFields()[i].Data != tag.GetFields()[i].Data) {
      std::abort();
    }
  }
  return 0;
}
