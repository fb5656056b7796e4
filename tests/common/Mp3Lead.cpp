#include "tests/common/Mp3Lead.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "tests/common/TestSupport.h"

namespace testsupport {

int64_t Mp3DecoderLead(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = ReadBytes(file);
  // Where `what` first lies in [from, from + within); the size of the file when it does not.
  const auto find = [&](size_t from, std::string_view what, size_t within) {
    const size_t end = std::min(bytes.size(), from + within);
    if (from >= end) return bytes.size();
    const auto at = std::search(bytes.begin() + static_cast<ptrdiff_t>(from),
                                bytes.begin() + static_cast<ptrdiff_t>(end), what.begin(), what.end());
    return at == bytes.begin() + static_cast<ptrdiff_t>(end) ? bytes.size() : static_cast<size_t>(at - bytes.begin());
  };
  // The first Xing or Info header, then the tag after its fields (at most 120 bytes on).
  const size_t header = std::min(find(0, "Info", 1 << 16), find(0, "Xing", 1 << 16));
  const size_t tag = find(header, "LAME", 160);
  if (tag + 24 > bytes.size()) return 0;
  // 12 bits of delay at byte 21 of the tag.
  return (int64_t{bytes[tag + 21]} << 4 | bytes[tag + 22] >> 4) + 529;
}

}  // namespace testsupport
