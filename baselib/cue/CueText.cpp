/*
 * Compares texts through upper-cased copies, so the callers' views stay untouched;
 * BeginsWithNoCase cuts the text to the prefix's length, and an empty prefix matches.
 */
#include "baselib/cue/CueText.h"

#include <string>

#include "baselib/StringHelpers.h"

bool SameTextNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  std::u16string x(a), y(b);
  UpperCaseText(x);
  UpperCaseText(y);
  return x == y;
}

bool BeginsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && SameTextNoCase(text.substr(0, prefix.size()), prefix);
}
