// Bytes from files in any code page: decoding and encoding never fail and stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "baselib/StringHelpers.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto& pages = WindowsCodePages();
  const int page = pages[data[0] % pages.size()].number;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::u16string text = DecodeCodePage(bytes, page);
  if (text.size() > 2 * bytes.size() + 2) std::abort();
  const std::string back = EncodeCodePage(text, page);
  // A stateful page (ISO-2022, HZ, UTF-7) may add shift sequences; none grows tenfold.
  if (back.size() > 10 * text.size() + 16) std::abort();
  // The same text seen as UTF-16 code units, encoded into the page.
  std::u16string units;
  for (size_t i = 1; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const std::string encoded = EncodeCodePage(units, page);
  if (encoded.size() > 10 * units.size() + 16) std::abort();
  std::u16string upper = units;
  UpperCaseText(upper);
  if (upper.size() != units.size()) std::abort();
  CapitalizeWords(upper);
  return 0;
}
