#pragma once
// Trimming as the program's texts are trimmed: every character up to U+0020 (blanks, tabs,
// line breaks and other control characters) goes from both ends.
#include <string>
#include <string_view>

std::u16string TrimText(std::u16string_view text);
