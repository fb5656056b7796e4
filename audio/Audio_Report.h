#pragma once
// The layout of the technical reports the readers write: a section title, rows of
// "[*] " + the label filled with dots to 30 characters + " " + the value, two empty lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "baselib/tags/ReportRows.h"
#include "baselib/text/TextLine.h"

struct TagRange;

class Audio_Report {
public:
  // "[---» TITLE «---]" and one empty line.
  static void Section(TextLine* out, std::u16string_view title) { ReportRows::Title(out, title); }
  // The two empty lines that end a section.
  static void EndSection(TextLine* out) {
    if (!out) return;
    out->Add(std::u16string());
    out->Add(std::u16string());
  }
  // One row; format holds "%s" for the filled label first, then the value's conversions,
  // as in u"[*] %s %d byte(s)".
  template <class... A>
  static void Row(TextLine* out, std::u16string_view format, std::u16string_view label, const A&... args) {
    if (out) out->AddFormat(format, ReportRows::MainLabel(label), args...);
  }
  // "Duration time": hours, minutes, seconds and milliseconds of the duration rounded to a
  // whole millisecond (so 1999.6 ms reads 00:00:02.000), and the seconds as a number.
  static void DurationRow(TextLine* out, double durationMs) { DurationRow(out, u"Duration time", durationMs); }
  // The same under another label.
  static void DurationRow(TextLine* out, std::u16string_view label, double durationMs);
};

// The three position rows of a found tag; nothing when out or range is null.
void LogTagPosition(TextLine* out, const TagRange* range);

// The 16 bytes as 32 lower-case hexadecimal digits, or "(none)" when show is false or
// every byte is zero.
std::u16string DigestToText(const uint8_t (&digest)[16], bool show);
