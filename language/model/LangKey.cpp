/*
 * Turns a key's text into a pending profile entry, quoting it where it would not survive being
 * read back.
 */
#include "language/model/LangKey.h"

#include "platform/ProfileFile.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::u16string LanguageFileValue(const std::u16string& text) {
  if (text.empty()) return text;
  // A lone quote is both front and back, so the length test keeps it from counting as a pair.
  const bool quoted = text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
  if (!quoted && !IsBlank(text.front()) && !IsBlank(text.back())) return text;
  return u"\"" + text + u"\"";
}

bool LangKey::Write(std::vector<ProfileValue>& pending, const std::u16string& section) const {
  if (Name.empty()) return false;
  pending.push_back({section, Name, LanguageFileValue(Text)});
  return true;
}
