// Reads the input as an ASF header holding the two tag objects: forward from the start
// as the WMA reader does, and backward from the end; what was read is converted,
// reported, rendered and read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <functional>

#include "baselib/tags/WMA_Tags.h"
#include "baselib/text/TextLine.h"
#include "tests/common/MemoryReader.h"

namespace {

// How often a GUID stands in a rendering: a text or byte value may hold one too, and
// then the scan rightly takes the first.
size_t Occurrences(const uint8_t* data, size_t size, const WMA_Tags::Guid& guid) {
  size_t n = 0;
  const std::boyer_moore_searcher searcher(guid.begin(), guid.end());
  for (const uint8_t* at = data; (at = std::search(at, data + size, searcher)) != data + size; ++at) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int pass = 0; pass < 2; ++pass) {
    auto reader = std::make_unique<MemoryReader>(data, size);
    const bool forward = pass == 0;
    if (!forward) reader->Seek(reader->Size, 0);
    WMA_Tags tag;
    TagRange range;
    const bool ok = tag.Read(reader.get(), &range, forward ? TagDirection::Forward : TagDirection::Backward, -1);
    if (ok && (range.Start < 0 || range.End >= reader->Size)) __builtin_trap();
    // What a failed read kept is used as well: it must be whole.
    tag.ToAny();
    TextLine report;
    tag.PrintInfo(&report);
    tag.PrepareData();
    auto rendering = std::make_unique<MemoryReader>(tag.GetData(), static_cast<size_t>(tag.GetDataLength()));
    WMA_Tags again;
    const bool reread = again.Read(rendering.get(), nullptr, TagDirection::Forward, -1);
    const uint8_t* bytes = tag.GetData();
    const auto length = static_cast<size_t>(tag.GetDataLength());
    if (Occurrences(bytes, length, WMA_Tags::ContentDescriptionGuid) == 1 &&
        Occurrences(bytes, length, WMA_Tags::ExtendedContentDescriptionGuid) == 1 &&
        (!reread || again.GetDescriptorCount() != tag.GetDescriptorCount())) {
      __builtin_trap();
    }
  }
  return 0;
}
