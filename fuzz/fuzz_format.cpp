// Language texts are formats from outside: any format text with a fixed argument list
// must format without reading past the list, and strict formatting may only refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string format;
  for (size_t i = 0; i + 1 < size; i += 2) format.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const char16_t* nullWide = nullptr;
  const FormatArg args[] = {42,
                            -7,
                            std::numeric_limits<uint64_t>::max(),
                            std::numeric_limits<int64_t>::min(),
                            3.25,
                            -1e300,
                            u"wide \U0001F600",
                            "narrow \xff",
                            nullWide,
                            u'c'};
  for (size_t count : {size_t{0}, size_t{3}, std::size(args)}) {
    const std::span<const FormatArg> list(args, count);
    const std::u16string lenient = FormatArgs(format, list);
    // Every conversion is capped, so the text cannot grow without bound.
    if (lenient.size() > format.size() * 1100 + 16) std::abort();
    const auto strict = TryFormatArgs(format, list);
    if (strict && *strict != lenient) std::abort();
  }
  return 0;
}
