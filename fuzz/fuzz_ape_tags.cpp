// Reads the input as a file with an APE tag: from its end looking backward, as the
// readers do, and from its start looking forward; a tag found is converted, reported,
// rendered and read back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "baselib/StringHelpers.h"
#include "baselib/tags/APE_Tags.h"
#include "baselib/text/TextLine.h"
#include "tests/common/MemoryReader.h"

namespace {

// Our rendering must read back whole, unless a key read from the input is one that no
// tag may hold: an empty one (items then need fewer bytes than the count check allows),
// or one that grew past 255 bytes (bytes that are not UTF-8 come back as U+FFFD).
void CheckRoundTrip(APE_Tags& tag) {
  for (int32_t i = 0; i < tag.GetItemCount(); ++i) {
    const size_t keyBytes = WideToUtf8(*tag.GetKey(i)).size();
    if (keyBytes == 0 || keyBytes >= APE_Tags::MaxKeyBytes) return;
  }
  if (!tag.IsPrepared()) tag.PrepareData();
  auto reader = std::make_unique<MemoryReader>(tag.GetData(), static_cast<size_t>(tag.GetDataLength()));
  APE_Tags again;
  if (!again.Read(reader.get(), nullptr, TagDirection::Here, 0)) __builtin_trap();
  if (again.GetItemCount() != tag.GetItemCount()) __builtin_trap();
  for (int32_t i = 0; i < tag.GetItemCount(); ++i) {
    // Keys compare as written: a lone surrogate read from the file is written as U+FFFD.
    if (WideToUtf8(*again.GetKey(i)) != WideToUtf8(*tag.GetKey(i)) || *again.GetBytes(i) != *tag.GetBytes(i)) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int pass = 0; pass < 2; ++pass) {
    auto reader = std::make_unique<MemoryReader>(data, size);
    const bool fromEnd = pass == 0;
    if (fromEnd && reader->Size >= APE_Tags::BlockSize) reader->Seek(reader->Size - APE_Tags::BlockSize, 0);
    APE_Tags tag;
    TagRange range;
    if (!tag.Read(reader.get(), &range, fromEnd ? TagDirection::Backward : TagDirection::Forward, 256)) continue;
    if (range.Start < 0 || range.End >= reader->Size || range.Size != range.End - range.Start + 1) __builtin_trap();
    tag.ToAny();
    TextLine report;
    tag.PrintInfo(&report);
    CheckRoundTrip(tag);
  }
  return 0;
}
