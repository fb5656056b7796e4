/*
 * Reads and writes named values in a sheet's REM lines, which stay plain text. ValueOfLine alone
 * decides whether a line carries a name, so reading, the presence test and replacement agree on
 * which lines count. RemLine writes the form that ValueOfLine takes apart again. LeadingYear works
 * on any text and does not touch the sheet.
 */
#include "sheetwork/sheet/DiscRemFields.h"

#include <cstdint>
#include <optional>

#include "baselib/TrimText.h"
#include "baselib/cue/CUE_Sheet.h"
#include "platform/Numbers.h"
#include "platform/TextCase.h"

namespace {

// The text after the name when the line is "NAME value" (blank or tab after the name).
std::optional<std::u16string> ValueOfLine(const std::u16string& line, std::u16string_view name) {
  const std::u16string text = TrimText(line);
  // The character after the name must be a separator: for DATE, "DATED 2024" is refused because a
  // D follows. A bare "DATE" has no value and is refused by the size test.
  if (text.size() <= name.size() || !EqualsNoCase(std::u16string_view(text).substr(0, name.size()), name) ||
      (text[name.size()] != u' ' && text[name.size()] != u'\t'))
    return std::nullopt;
  std::u16string value = TrimText(std::u16string_view(text).substr(name.size()));
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
  return value;
}

std::u16string RemLine(std::u16string_view name, std::u16string_view value) {
  std::u16string text;
  for (char16_t c : TrimText(value)) {
    // This runs before the search for blanks below, so a value whose only gap was a tab is quoted
    // as well.
    if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    if (c == u'"') c = u'\'';
    text += c;
  }
  const bool quoted = text.find(u' ') != std::u16string::npos;
  return std::u16string(name) + u" " + (quoted ? u"\"" + text + u"\"" : text);
}

}  // namespace

std::u16string SheetRemValue(const CUE_Sheet& sheet, std::u16string_view name) {
  for (const std::u16string& line : sheet.Rem.Lines) {
    if (std::optional<std::u16string> value = ValueOfLine(line, name)) return *value;
  }
  return {};
}

// Tells apart what SheetRemValue returns as empty in both cases: no such line, and a line such as
// GENRE "".
bool HasSheetRem(const CUE_Sheet& sheet, std::u16string_view name) {
  for (const std::u16string& line : sheet.Rem.Lines) {
    if (ValueOfLine(line, name)) return true;
  }
  return false;
}

void SetSheetRemValue(CUE_Sheet& sheet, std::u16string_view name, std::u16string_view value) {
  // A value of blanks alone counts as empty and removes the lines.
  const bool keep = !TrimText(value).empty();
  std::vector<std::u16string>& lines = sheet.Rem.Lines;
  bool placed = false;
  for (auto line = lines.begin(); line != lines.end();) {
    if (!ValueOfLine(*line, name)) {
      ++line;
    } else if (keep && !placed) {
      *line = RemLine(name, value);
      placed = true;
      ++line;
    } else {
      // erase returns the line that follows, so the iterator must not advance again.
      line = lines.erase(line);
    }
  }
  if (keep && !placed) sheet.Rem.Add(RemLine(name, value));
}

int LeadingYear(std::u16string_view text) {
  // At most nine digits are taken, so the largest result, 999999999, still fits an int.
  size_t digits = 0;
  while (digits < text.size() && digits < 9 && text[digits] >= u'0' && text[digits] <= u'9') ++digits;
  const std::optional<int64_t> year = digits > 0 ? ParseInt(text.substr(0, digits)) : std::nullopt;
  return year ? static_cast<int>(*year) : -1;
}
