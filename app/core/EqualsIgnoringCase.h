#pragma once
// Text comparison without regard to case (the simple, length-preserving case mapping),
// as Windows compares file names and extensions.
#include <string_view>

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);
