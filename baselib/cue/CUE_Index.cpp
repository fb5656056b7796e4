/*
 * Builds an index from numbers, another index or sheet text, and writes it back as an INDEX line;
 * a Number of -1 marks one that is unset or unreadable.
 */
#include "baselib/cue/CUE_Index.h"

#include <climits>

#include "platform/Numbers.h"

CUE_Index::CUE_Index(const CUE_Index* other) {
  if (!other) return;
  Number = other->Number;
  Time = other->Time;
  InNextFile = other->InNextFile;
}

CUE_Index::CUE_Index(int number, int frames) : Time(frames) { SetNumber(number); }

CUE_Index::CUE_Index(int number, double ms) {
  SetNumber(number);
  Time.SetMs(ms);
}

CUE_Index::CUE_Index(int number, const CUE_Time& time) : Time(time) { SetNumber(number); }

CUE_Index::CUE_Index(std::u16string_view number, std::u16string_view time) {
  ParseNumber(number);
  Time.Parse(time);
}

void CUE_Index::ParseNumber(std::u16string_view text) {
  size_t consumed = 0;
  const int64_t value = ReadLeadingInt(text, &consumed);
  // "12" gives 12, while a negative value or one above INT_MAX gives -1. Zero needs the extra test
  // below, where consumed is checked first so that text[consumed - 1] stays in range.
  if (value > 0 && value <= INT_MAX)
    Number = static_cast<int>(value);
  else if (value == 0 && consumed > 0 && text[consumed - 1] == u'0')
    Number = 0;  // "0" or "00", not a text without digits
  else
    Number = -1;
}

// InNextFile and the owning track stay as they are.
void CUE_Index::Reset() {
  Number = -1;
  Time.Reset();
}

std::u16string CUE_Index::FormatNumber() const {
  if (Number < 0) return u"##";
  return Format(u"%02d", Number);
}

std::u16string CUE_Index::ToText(int level) const {
  std::u16string out;
  Indent(out, level);
  AppendText(out, u"INDEX %s %s", FormatNumber(), Time.Format());
  return out;
}
