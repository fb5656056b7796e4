/*
 * Holds one optional string, given by the caller or decoded from a frame body, and renders it
 * after its encoding.
 */
#include "baselib/tags/TEXT_Frame.h"

#include "baselib/text/TextLine.h"

TEXT_Frame::TEXT_Frame(std::string_view id, const std::optional<std::u16string_view>& text, bool unicode,
                       FrameFlags flags)
    : BaseText_Frame(id, unicode, flags) {
  SetString(Text, text);
}

TEXT_Frame::TEXT_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags)
    : BaseText_Frame(id, false, flags) {
  FrameCursor cursor(body, bodySize);
  ReadExtras(cursor);
  // The encoding stands before the text, in the order RenderBody writes it, and must be read first
  // because GetUnicode selects how ReadString decodes.
  ReadEncoding(cursor);
  Text = cursor.ReadString(GetUnicode());
}

void TEXT_Frame::Clear() {
  FreeData();
  Text.reset();
}

std::string TEXT_Frame::RenderBody() const {
  std::string body;
  AppendEncoding(body);
  AppendString(body, Text);
  return body;
}

void TEXT_Frame::PrintInfo(TextLine* out) const {
  if (out != nullptr) out->AddFormat(u"   [>] %s %s", RowLabel(), RowValue(Text));
}
