/*
 * Builds captions from sheet texts by plain string work, returning new strings and leaving the
 * arguments untouched.
 */
#include "app/main/MenuCaptions.h"

std::u16string TextOrBlank(std::u16string_view text) {
  return text.empty() ? std::u16string(u" ") : std::u16string(text);
}

std::u16string DoubleAmpersands(std::u16string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (const char16_t c : text) {
    result += c;
    if (c == u'&') result += c;
  }
  return result;
}

std::u16string RemoveAmpersands(std::u16string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (const char16_t c : text) {
    if (c != u'&') result += c;
  }
  return result;
}

std::u16string SheetItemCaption(std::u16string_view value, bool enabled) {
  if (!enabled) return u"???";
  // Doubling leaves an empty value empty, so the blank is put in last and covers that case.
  return TextOrBlank(DoubleAmpersands(value));
}

std::u16string MainWindowCaption(std::u16string_view appTitle, bool loaded, std::u16string_view sheetName,
                                 bool modified) {
  std::u16string caption(appTitle);
  // Without a sheet both the name and the modified flag are ignored.
  if (!loaded) return caption;
  caption += u" - [";
  caption += sheetName;
  caption += u"]";
  if (modified) caption += u" *";
  return caption;
}
