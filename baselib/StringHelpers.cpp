/*
 * Helpers for text and raw bytes that keep no state between calls. Conversions pass straight to
 * the platform layer, the buffer functions tolerate null pointers, and the path functions share
 * one backward search for a separator. Functions taking a text by reference change it in place.
 */
#include "baselib/StringHelpers.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Unicode.h"

std::u16string AnsiToWide(std::string_view bytes, int codePage) { return DecodeCodePage(bytes, codePage); }
std::u16string Utf8ToWide(std::string_view bytes) { return FromUtf8(bytes); }
std::string WideToAnsi(std::u16string_view text, int codePage) { return EncodeCodePage(text, codePage); }
std::string WideToUtf8(std::u16string_view text) { return ToUtf8(text); }

// The cast drops the bits that the left shift moves above bit 15: 0x1234 becomes 0x3412.
uint16_t SwapBytes16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
uint32_t SwapBytes32(uint32_t v) { return __builtin_bswap32(v); }
uint64_t SwapBytes64(uint64_t v) { return __builtin_bswap64(v); }

void ReverseBytes(void* buffer, size_t n) {
  if (!buffer) return;
  auto* p = static_cast<unsigned char*>(buffer);
  std::reverse(p, p + n);
}

void ZeroBuffer(void* buffer, size_t n) {
  if (buffer && n) std::memset(buffer, 0, n);
}

void* CopyBuffer(void* dst, const void* src, size_t n) {
  // memmove is needed because the areas may overlap.
  if (dst && src && n) std::memmove(dst, src, n);
  return dst;
}

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

size_t LastSeparator(std::u16string_view path) {
  // i stays one above the index tested, so the unsigned counter ends at 0 without wrapping, and an
  // empty path gives npos.
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i - 1;
  return std::u16string_view::npos;
}
}  // namespace

// For "C:\music\a.wav" in quotes, the last separator is at index 9, so out is a.wav and 10 is
// returned. A path ending in a separator gives an empty name.
int GetFileNamePart(std::u16string_view path, std::u16string& out) {
  const size_t sep = LastSeparator(path);
  const size_t start = sep == std::u16string_view::npos ? 0 : sep + 1;
  std::u16string_view name = path.substr(start);
  if (!name.empty() && name.back() == u'"') name.remove_suffix(1);
  out.assign(name);
  return static_cast<int>(start);
}

int GetFolderPart(std::u16string_view path, std::u16string& out) {
  const size_t sep = LastSeparator(path);
  if (sep == std::u16string_view::npos) {
    out.clear();
    return 0;
  }
  std::u16string_view folder = path.substr(0, sep + 1);
  // folder holds at least the separator, so front() is valid. The returned length is taken after
  // the quote is dropped and is then one less than the index where the file name starts.
  if (folder.front() == u'"') folder.remove_prefix(1);
  out.assign(folder);
  return static_cast<int>(out.size());
}

void TrimBlanks(std::u16string& text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) {
    text.clear();
    return;
  }
  // The end is cut first, since erasing the front would shift the positions. A non-blank character
  // is known to exist here, so the search cannot fail.
  text.erase(text.find_last_not_of(u' ') + 1);
  text.erase(0, first);
}

// Case mapping per code unit keeps the length (as CharUpperW does); surrogates stay.
void UpperCaseText(std::u16string& text) {
  for (char16_t& c : text) c = static_cast<char16_t>(u_toupper(c));
}

void LowerCaseText(std::u16string& text) {
  for (char16_t& c : text) c = static_cast<char16_t>(u_tolower(c));
}

bool IsLetter(char16_t c) { return u_isalpha(c); }

// Only a blank starts a new word: "rock-n-roll" becomes "Rock-n-roll". The flag waits for a
// letter, so "(live" becomes "(Live".
void CapitalizeWords(std::u16string& text) {
  LowerCaseText(text);
  bool wordStart = true;
  for (char16_t& c : text) {
    if (c == u' ') {
      wordStart = true;
    } else if (wordStart && IsLetter(c)) {
      c = static_cast<char16_t>(u_toupper(c));
      wordStart = false;
    }
  }
}

void CapitalizeFirstLetter(std::u16string& text) {
  // Everything is lowered first, so capitals later in the text are lost too.
  LowerCaseText(text);
  for (char16_t& c : text) {
    if (IsLetter(c)) {
      c = static_cast<char16_t>(u_toupper(c));
      break;
    }
  }
}

void ReplaceInvalidFileNameChars(std::u16string& text, bool withBackslash) {
  static constexpr std::u16string_view kInvalid = u"\\/:*?\"<>|";
  for (char16_t& c : text) {
    // Keeping backslashes lets the text hold folder parts, while '/' is still replaced.
    if (c == u'\\' && !withBackslash) continue;
    if (kInvalid.find(c) != std::u16string_view::npos) c = u'-';
  }
}

const char16_t* BoolToText(bool value) { return value ? u"True" : u"False"; }

std::u16string PadWithDots(std::u16string_view label, int delta, char16_t pad) {
  std::u16string out(label);
  // Signed arithmetic makes a label longer than the target give a negative count, not a huge one.
  // A 10-character label with delta 0 gets 20 pad characters.
  const int64_t missing = int64_t{30} + delta - static_cast<int64_t>(label.size());
  if (missing > 0) out.append(static_cast<size_t>(missing), pad);
  return out;
}

std::u16string PadWithDots(std::string_view label, int delta, char16_t pad) {
  std::u16string wide;
  wide.reserve(label.size());
  // Going through unsigned char maps bytes from 0x80 up to U+0080 to U+00FF; a signed char would
  // be sign-extended to U+FF80 and above.
  for (char c : label) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return PadWithDots(std::u16string_view(wide), delta, pad);
}
