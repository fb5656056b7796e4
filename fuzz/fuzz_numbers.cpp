// Numbers read from cue sheets and language files: any text parses or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size; ++i) text.push_back(data[i] < 0x80 ? data[i] : static_cast<char16_t>(0x100 + data[i]));
  if (auto v = ParseInt(text)) {
    if (ParseInt(IntToText(*v)) != v) std::abort();
  }
  if (auto d = ParseDouble(text)) {
    if (ParseDouble(DoubleToText(*d, 3)) == std::nullopt) std::abort();
  }
  size_t consumed = 0;
  ReadLeadingInt(text, &consumed);
  if (consumed > text.size()) std::abort();
  return 0;
}
