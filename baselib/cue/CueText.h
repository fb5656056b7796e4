#pragma once
// Case-insensitive comparisons for cue-sheet keywords, xmcd keys and file paths.
#include <string_view>

bool SameTextNoCase(std::u16string_view a, std::u16string_view b);
bool BeginsWithNoCase(std::u16string_view text, std::u16string_view prefix);
