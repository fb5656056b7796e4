/*
 * Chooses encodings for writing and saving sheets; TE_Utf8 becomes TE_Ansi with code page 65001,
 * which yields UTF-8 bytes without a mark.
 */
#include "baselib/cue/CueTextFormat.h"

namespace {

constexpr int CodePageUtf8 = 65001;

}  // namespace

CueTextFormat CueWriteFormat(TextEncoding encoding, int codePage) {
  if (encoding == TE_Utf8) return {CodePageUtf8, TE_Ansi};
  return {codePage, encoding};
}

TextEncoding CueSaveEncoding(TextEncoding read) {
  switch (read) {
    case TE_Utf16LE:
    case TE_Utf16BE:
    case TE_Utf32LE:
    case TE_Utf32BE: return read;
    default: return TE_Utf8;
  }
}
