/*
 * Turns typed text into values for the editors without touching a widget. ParseCueGap runs a small
 * scanner over a gap text, trying one pattern after another, and GapFramesOf turns the resulting
 * milliseconds into frames, with -1 meaning unset on both sides. The remaining functions judge a
 * track number's text and split, compare and replace comment lines.
 */
#include "app/editors/EditorRules.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "baselib/TrimText.h"
#include "baselib/cue/CUE_Time.h"
#include "baselib/text/TextLine.h"
#include "platform/Numbers.h"

namespace {

bool IsScanBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// One "%d" of a formatted scan at `pos`: blanks, an optional sign, at least one digit.
std::optional<int64_t> ScanNumber(std::u16string_view text, size_t& pos) {
  while (pos < text.size() && IsScanBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) negative = text[pos++] == u'-';
  const size_t digits = pos;
  uint64_t value = 0;
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
    const auto digit = static_cast<uint64_t>(text[pos++] - u'0');
    // Tested before multiplying, so value cannot overflow. With value 922337203685477580, a digit
    // 8 is refused for a positive number but accepted for a negative one, whose magnitude may
    // reach 2^63.
    if (value > (kLimit + (negative ? 1 : 0) - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (pos == digits) return std::nullopt;
  // The magnitude 2^63 does not fit int64_t, so the minimum is returned directly instead of being
  // negated.
  if (negative) return value == kLimit + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
  return static_cast<int64_t>(value);
}

// The numbers of a pattern of numbers joined by the separators, when every one is read.
template <size_t N>
std::optional<std::array<int64_t, N>> ScanPattern(std::u16string_view text, std::u16string_view separators) {
  std::array<int64_t, N> numbers{};
  size_t pos = 0;
  for (size_t i = 0; i < N; ++i) {
    const std::optional<int64_t> number = ScanNumber(text, pos);
    if (!number) return std::nullopt;
    numbers[i] = *number;
    if (i + 1 < N) {
      // N numbers need N - 1 separators, each directly after a digit: "1 :30" fails, while "1: 30"
      // is read because ScanNumber skips blanks.
      if (pos >= text.size() || text[pos] != separators[i]) return std::nullopt;
      ++pos;
    }
  }
  return numbers;
}

// Only the upper end is capped: 75 becomes 59000 ms, while -5 stays -5000.
double Seconds(int64_t seconds) { return static_cast<double>(seconds >= 60 ? 59 : seconds) * 1000.0; }
double Milliseconds(int64_t ms) { return static_cast<double>(ms >= 1000 ? 999 : ms); }
double Minutes(int64_t minutes) { return static_cast<double>(minutes) * 60000.0; }

}  // namespace

double ParseCueGap(std::u16string_view typed) {
  const std::u16string text = TrimText(typed);
  if (text.empty()) return -1;
  // The longest pattern has to come first, since "1:30.5" would also match m:s and lose its last
  // number. Here it gives 60000 + 30000 + 5 = 90005: the last number is whole milliseconds, not a
  // decimal fraction.
  if (const auto n = ScanPattern<3>(text, u":.")) return Minutes((*n)[0]) + Seconds((*n)[1]) + Milliseconds((*n)[2]);
  if (const auto n = ScanPattern<2>(text, u".")) return Seconds((*n)[0]) + Milliseconds((*n)[1]);
  if (const auto n = ScanPattern<2>(text, u":")) return Minutes((*n)[0]) + Seconds((*n)[1]);
  if (const auto n = ScanPattern<1>(text, u"")) {
    const double value = Seconds((*n)[0]);
    if (value == 0 && !ParseInt(text)) return -1;
    return value;
  }
  return -1;
}

// NaN fails the comparison as well and so also gives -1.
int GapFramesOf(double ms) { return ms >= 0 ? CUE_Time::MsToFrames(ms) : -1; }

bool KeepsTrackNumberText(std::u16string_view text) { return !text.empty() && ReadLeadingInt(text) > 0; }

std::vector<std::u16string> MemoRemLines(std::u16string_view memoText) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  // The end of the text closes the last line as a newline would, and start then becomes size + 1,
  // which ends the loop. "a\r\n\r\nb" yields "a" and "b".
  while (start <= memoText.size()) {
    size_t end = memoText.find(u'\n', start);
    if (end == std::u16string_view::npos) end = memoText.size();
    std::u16string_view line = memoText.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

bool SameLines(const std::vector<std::u16string>& lines, const TextLine& rem) { return lines == rem.Lines; }

void PutRemLines(const std::vector<std::u16string>& lines, TextLine& rem) {
  // The old lines go before the new ones are read, so the caller must not pass rem's own list.
  rem.Clear();
  for (const std::u16string& line : lines) rem.Add(line);
}
