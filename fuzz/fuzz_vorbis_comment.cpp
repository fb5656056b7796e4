// Reads the input as a Vorbis comment body: alone, and as a FLAC block whose length the
// first four bytes give; a comment read is converted, reported, rendered and read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "baselib/tags/LittleEndian.h"
#include "baselib/tags/Vorbis_Tags.h"
#include "baselib/text/TextLine.h"
#include "tests/common/MemoryReader.h"

namespace {

void Use(Vorbis_Tags& tag) {
  tag.ToAny();
  TextLine report;
  tag.PrintInfo(&report);
  if (!tag.IsPrepared()) tag.PrepareData();
  auto reader = std::make_unique<MemoryReader>(tag.GetData(), static_cast<size_t>(tag.GetDataLength()));
  Vorbis_Tags again;
  if (!again.Read(reader.get(), nullptr, TagDirection::Here, 0)) __builtin_trap();
  if (again.GetCommentCount() != tag.GetCommentCount()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    auto reader = std::make_unique<MemoryReader>(data, size);
    Vorbis_Tags tag;
    TagRange range;
    if (tag.Read(reader.get(), &range, TagDirection::Here, 0)) {
      if (range.Start != 0 || range.End >= reader->Size) __builtin_trap();
      Use(tag);
    }
  }
  if (size < 4) return 0;
  auto reader = std::make_unique<MemoryReader>(data, size);
  // The block's length is the first four bytes; its body follows them.
  const int64_t length = GetLE32(data) & 0xFFFFFF;
  reader->Seek(4, 0);
  Vorbis_Tags tag;
  TagRange range;
  const bool ok = tag.ReadBlock(reader.get(), &range, length);
  if (reader->Tell() != std::min<int64_t>(4 + length, reader->Size)) __builtin_trap();
  if (ok) {
    if (range.End >= 4 + length) __builtin_trap();
    Use(tag);
  }
  return 0;
}
