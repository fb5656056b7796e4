#pragma once
// One key of a language file and its text; an empty text means "not translated yet".
#include <string>
#include <vector>

struct ProfileValue;

struct LangKey {
  LangKey() = default;
  LangKey(std::u16string name, std::u16string text) : Name(std::move(name)), Text(std::move(text)) {}

  // Queues the key's text under its name in the named section; false without a name.
  bool Write(std::vector<ProfileValue>& pending, const std::u16string& section) const;

  std::u16string Name;
  std::u16string Text;
};

// The value as it must stand in the file so that reading it back gives text again: the
// profile reader drops blanks at a value's ends and one pair of enclosing quotes.
std::u16string LanguageFileValue(const std::u16string& text);
