/*
 * Compares UTF-16 text one code unit at a time through FoldCase, which handles ASCII itself and
 * asks ICU for the rest. No fold changes the length of a text, so EqualsNoCase can refuse
 * different lengths at once.
 */
#include "platform/TextCase.h"

#include <unicode/uchar.h>

char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
  // A fold that leaves the basic plane cannot stand in one code unit; keep the unit.
  return folded <= 0xFFFF ? static_cast<char16_t>(folded) : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldCase(a[i]);
    const char16_t y = FoldCase(b[i]);
    // The first differing unit decides; when one text is the start of the other, the shorter sorts
    // first.
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
