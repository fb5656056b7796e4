/*
 * Turns a wide string into UTF-8 one code point at a time, choosing one to four bytes by the size
 * of the value. A surrogate is refused even as half of a pair, and one bad value discards the
 * whole result.
 */
#include "apecodec/ApeWidePath.h"

namespace apecodec {

std::optional<std::string> WidePathToUtf8(const wchar_t* path) {
  if (!path) return std::nullopt;
  std::string out;
  for (const wchar_t* c = path; *c; ++c) {
    const auto code = static_cast<uint32_t>(*c);
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace apecodec
