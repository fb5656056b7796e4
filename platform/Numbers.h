#pragma once
// Locale-independent number text: a German locale must never turn 1066.667 into 1066,667.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Fixed notation with the given digits after the point ("%.*f").
std::u16string DoubleToText(double value, int decimals);
std::u16string IntToText(int64_t value);

// Whole text must be an optional sign and decimal digits (blanks around allowed);
// nullopt when it is not, or does not fit.
std::optional<int64_t> ParseInt(std::u16string_view text);
std::optional<double> ParseDouble(std::u16string_view text);

// As the C runtime's wcstol reads: leading blanks, a sign, digits; stops at the first
// non-digit. Returns 0 when no digit was read; `consumed` gets the characters read.
// Saturates instead of overflowing.
int64_t ReadLeadingInt(std::u16string_view text, size_t* consumed = nullptr);
