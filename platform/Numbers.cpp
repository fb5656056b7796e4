/*
 * Converts numbers to text and back without the locale. The two strict parsers strip outer blanks,
 * narrow to ASCII and accept the text only if from_chars consumes it to the end. ReadLeadingInt
 * works on the wide text directly and takes whatever number stands at the front.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <limits>

#include "platform/Format.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view StripBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The text as ASCII, or empty when it holds anything else.
std::string Narrow(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // One such character rejects the whole text: both parsers fail on the empty result.
    if (c == 0 || c > 0x7F) return {};
    out.push_back(static_cast<char>(c));
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with an optional point and fraction, an optional exponent: nothing else
// (no "inf", "nan", hexadecimal or blanks inside).
bool IsDecimalNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // "5." and ".5" pass, while "." or a sign alone does not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::u16string DoubleToText(double value, int decimals) { return Format(u"%.*f", decimals < 0 ? 0 : decimals, value); }

std::u16string IntToText(int64_t value) {
  // The longest value, the int64_t minimum, takes 20 characters, so to_chars cannot run out of
  // room.
  char buffer[24];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::u16string(buffer, r.ptr);
}

std::optional<int64_t> ParseInt(std::u16string_view text) {
  std::string s = Narrow(StripBlanks(text));
  if (s.empty()) return std::nullopt;
  size_t start = (s[0] == '+') ? 1 : 0;
  // from_chars accepts no "+", so it is skipped here; requiring a digit after it keeps "+-5" out.
  if (start == 1 && (s.size() < 2 || !IsDigit(s[1]))) return std::nullopt;
  if (s[start] == '-' && (s.size() < start + 2 || !IsDigit(s[start + 1]))) return std::nullopt;
  int64_t value = 0;
  auto r = std::from_chars(s.data() + start, s.data() + s.size(), value);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(std::u16string_view text) {
  std::string s = Narrow(StripBlanks(text));
  if (!IsDecimalNumber(s)) return std::nullopt;
  const size_t start = s[0] == '+' ? 1 : 0;
  double value = 0;
  auto r = std::from_chars(s.data() + start, s.data() + s.size(), value, std::chars_format::general);
  // A well-formed number outside the range of double, such as 1e999, fails here.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

int64_t ReadLeadingInt(std::u16string_view text, size_t* consumed) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  const size_t firstDigit = i;
  // Accumulate as a negative number, whose range is the larger one.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const int digit = text[i] - u'0';
    // Tests before multiplying, as signed overflow is undefined. At -922337203685477580 a digit 8
    // still fits and gives exactly the minimum, while 9 saturates. The loop then runs on, so that
    // consumed covers all the digits.
    if (value < (kMin + digit) / 10) saturated = true;
    if (!saturated) value = value * 10 - digit;
  }
  // Blanks or a sign without a digit count as nothing read, so consumed is 0 and not their length.
  if (i == firstDigit) {
    if (consumed) *consumed = 0;
    return 0;
  }
  if (consumed) *consumed = i;
  if (saturated) return negative ? kMin : std::numeric_limits<int64_t>::max();
  // The minimum has no positive counterpart, so 9223372036854775808 without a minus gives the
  // maximum instead of overflowing in the negation.
  if (!negative) return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
  return value;
}
