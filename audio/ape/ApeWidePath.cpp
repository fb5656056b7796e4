#include "audio/ape/ApeWidePath.h"

std::wstring ToApeWidePath(std::u16string_view path) {
  std::wstring wide;
  wide.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    const char32_t unit = path[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
      wide += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (path[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone surrogate stays as it is; the library refuses such a path.
      wide += static_cast<wchar_t>(unit);
    }
  }
  return wide;
}
