#pragma once
// Common base of every cue-sheet element: each renders itself as cue-sheet text.
#include <string>
#include <string_view>

#include "platform/Format.h"

class CUE_Base {
public:
  virtual ~CUE_Base() = default;

  // The element's cue-sheet text at the given indentation (two blanks per level).
  // The text is returned by value, so two threads may render different elements at once.
  virtual std::u16string ToText(int level) const = 0;

  // Texts are returned by value and nothing is held between calls; kept so that a
  // caller may release a sheet's text after writing it.
  void FreeText() {}

  // True when a value must stand between double quotes to be read back whole: it holds
  // a blank or a tab, or begins with ';' (a comment) or '"' (a quoted value).
  static bool NeedsQuotes(std::u16string_view text);

  // The value with CR, LF and NUL turned into blanks, so that no stored text
  // (a title from a tag, say) can break its line and add commands to a sheet.
  static std::u16string OneLine(std::u16string_view text);
  // OneLine, inside double quotes when NeedsQuotes.
  static std::u16string QuotedWhenNeeded(std::u16string_view text);

protected:
  static void Indent(std::u16string& out, int level);
  // Only formats written in the program are passed as `format`; stored texts are
  // always arguments.
  template <class... A>
  static void AppendText(std::u16string& out, std::u16string_view format, const A&... args) {
    out += ::Format(format, args...);
  }
};
