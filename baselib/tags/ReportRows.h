#pragma once
// The row layout of every tag report: a section title, main rows "[*] " + label filled
// with dots to 30 characters, and sub-rows "   [>] " + label filled to 27 characters, so
// that both kinds of values begin in the same column.
#include <cstdint>
#include <string>
#include <string_view>

class TextLine;

class ReportRows {
public:
  // "[---» NAME «---]" and one empty line.
  static void Title(TextLine* out, std::u16string_view sectionName);
  // "[*] label" with no value: a row that announces a list.
  static void Heading(TextLine* out, std::u16string_view label);
  // "[*] label \"value\"", or "[*] label (none)" when value is empty.
  static void Text(TextLine* out, std::u16string_view label, std::u16string_view value);
  // "[*] label value" with the value as it stands.
  static void Plain(TextLine* out, std::u16string_view label, std::u16string_view value);
  // "[*] label %d".
  static void Number(TextLine* out, std::u16string_view label, int64_t value);
  // "[*] label True|False".
  static void Flag(TextLine* out, std::u16string_view label, bool value);

  // The labels filled with dots: main rows to 30 characters, sub-rows to 27.
  static std::u16string MainLabel(std::u16string_view label);
  static std::u16string SubLabel(std::u16string_view label);
  static std::u16string SubLabel(std::string_view label);

  static constexpr std::u16string_view None = u"(none)";
};
