/*
 * Fills the placeholders by plain text replacement, one kind after another, each pass working on
 * the result of the one before.
 */
#include "language/editor/PreviewText.h"

#include <charconv>

#include "platform/Numbers.h"

namespace {

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  // The search resumes behind the inserted text, so a replacement is not searched again in the
  // same pass.
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// r / 10 in the shortest general form of 15 significant digits ("1234.5", "10").
std::u16string Tenth(int r) {
  char buffer[32];
  // Fifteen digits hide binary rounding: 3 * 0.1 is 0.30000000000000004 but gives "0.3".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, r * 0.1, std::chars_format::general, 15);
  return std::u16string(buffer, result.ptr);
}

}  // namespace

std::u16string PreviewText(std::u16string_view source, int r) {
  std::u16string text(source);
  ReplaceAll(text, u"%.2d", IntToText(r % 100));
  ReplaceAll(text, u"%d", IntToText(r));
  ReplaceAll(text, u"%0.0f", Tenth(r));
  ReplaceAll(text, u"%s", u"A STRING");
  ReplaceAll(text, u"\r\n", u"\\n");
  return text;
}
