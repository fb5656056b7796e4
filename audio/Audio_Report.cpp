/*
 * Formats durations, tag positions and digests as text for the readers' reports.
 */
#include "audio/Audio_Report.h"

#include <cmath>

#include "baselib/tags/TagRange.h"

void Audio_Report::DurationRow(TextLine* out, std::u16string_view label, double durationMs) {
  const double rounded = std::round(durationMs);
  // NaN, negative and huge values fail the test and show as zero time, since converting them to an
  // integer would be undefined or meaningless; the seconds in brackets still show the value as
  // given.
  const int64_t ms = rounded >= 0 && rounded < 9.0e18 ? static_cast<int64_t>(rounded) : 0;
  // 3723004.6 ms rounds to 3723005 and reads 01:02:03.005. Hours are not wrapped at 24.
  Row(out, u"[*] %s %02d:%02d:%02d.%03d (%0.5f seconds)", label, ms / 3600000, ms / 60000 % 60,
      ms / 1000 % 60, ms % 1000, durationMs / 1000.0);
}

void LogTagPosition(TextLine* out, const TagRange* range) {
  if (!out || !range) return;
  Audio_Report::Row(out, u"[*] %s at byte %d", u"Tag start position", range->Start);
  Audio_Report::Row(out, u"[*] %s at byte %d", u"Tag end position", range->End);
  Audio_Report::Row(out, u"[*] %s %d byte(s)", u"Tag size", range->Size);
}

std::u16string DigestToText(const uint8_t (&digest)[16], bool show) {
  bool allZero = true;
  for (uint8_t byte : digest) allZero = allZero && byte == 0;
  if (!show || allZero) return u"(none)";
  static constexpr char16_t Digits[] = u"0123456789abcdef";
  std::u16string text;
  for (uint8_t byte : digest) {
    text += Digits[byte >> 4];
    text += Digits[byte & 0x0F];
  }
  return text;
}
