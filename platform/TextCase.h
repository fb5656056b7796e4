#pragma once
// Case-insensitive comparison of UTF-16 text: section and key names of profile files and
// the language lists match without regard to case, as they do on Windows.
#include <string>
#include <string_view>

// Simple case folding of one code unit (surrogates stay as they are).
char16_t FoldCase(char16_t c);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Negative, zero or positive, comparing folded code units.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
