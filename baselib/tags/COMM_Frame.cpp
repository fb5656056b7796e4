/*
 * Holds a language, a description and a text, and converts them to and from the body of an ID3v2
 * frame. One constructor takes the three values ready-made, the other decodes them from raw bytes
 * in body order, and RenderBody writes them back in that order. A value missing from the body
 * stays absent, which IsEmpty tells apart from an empty string.
 */
#include "baselib/tags/COMM_Frame.h"

#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"

namespace {
constexpr size_t LanguageSize = 3;
}

COMM_Frame::COMM_Frame(std::string_view id, const std::optional<std::u16string_view>& text,
                       const std::optional<std::u16string_view>& description,
                       const std::optional<std::u16string_view>& language, bool unicode, FrameFlags flags)
    : BaseText_Frame(id, unicode, flags) {
  SetString(Text, text);
  SetString(Description, description);
  SetString(Language, language);
}

COMM_Frame::COMM_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags)
    : BaseText_Frame(id, false, flags) {
  FrameCursor cursor(body, bodySize);
  ReadExtras(cursor);
  // The encoding has to be known before the strings are read, because GetUnicode() picks their
  // decoder. The language is three single bytes under either encoding.
  ReadEncoding(cursor);
  Language = cursor.ReadFixedLatin1(LanguageSize);
  Description = cursor.ReadString(GetUnicode());
  Text = cursor.ReadString(GetUnicode());
}

void COMM_Frame::Clear() {
  FreeData();
  Text.reset();
  Description.reset();
  Language.reset();
}

// The view may point into Language, so it must not be kept once that field changes.
std::u16string_view COMM_Frame::ShownLanguage() const {
  return Language && Language->size() == LanguageSize ? std::u16string_view(*Language) : DefaultLanguage;
}

std::string COMM_Frame::RenderBody() const {
  std::string body;
  AppendEncoding(body);
  // The field holds exactly three bytes: a language that does not convert to three
  // bytes of code page 1252 is written as "ENG".
  std::string language = WideToAnsi(ShownLanguage(), 1252);
  if (language.size() != LanguageSize) language = "ENG";
  body += language;
  AppendString(body, Description);
  AppendString(body, Text);
  return body;
}

void COMM_Frame::PrintInfo(TextLine* out) const {
  if (out != nullptr) out->AddFormat(u"   [>] %s {%s} %s", RowLabel(), ShownLanguage(), RowValue(Text, Description));
}
