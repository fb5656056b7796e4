/*
 * Makes stored values fit for one line of a cue sheet: QuotedWhenNeeded cleans the value with
 * OneLine, then quotes it if NeedsQuotes says so.
 */
#include "baselib/cue/CUE_Base.h"

bool CUE_Base::NeedsQuotes(std::u16string_view text) {
  if (text.empty()) return false;
  if (text.front() == u';' || text.front() == u'"') return true;
  return text.find_first_of(u" \t") != std::u16string_view::npos;
}

std::u16string CUE_Base::OneLine(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
  return out;
}

std::u16string CUE_Base::QuotedWhenNeeded(std::u16string_view text) {
  std::u16string value = OneLine(text);
  // The cleaned value is tested, because a line break turned into a blank now needs quotes.
  if (!NeedsQuotes(value)) return value;
  return u"\"" + value + u"\"";
}

void CUE_Base::Indent(std::u16string& out, int level) {
  // Level 2 adds four blanks; zero or a negative level adds none.
  if (level > 0) out.append(static_cast<size_t>(level) * 2, u' ');
}
