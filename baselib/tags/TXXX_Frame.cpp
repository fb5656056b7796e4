/*
 * Holds an optional value and description, given by the caller or decoded from a frame body, and
 * renders both after one shared encoding.
 */
#include "baselib/tags/TXXX_Frame.h"

#include "baselib/text/TextLine.h"

TXXX_Frame::TXXX_Frame(std::string_view id, const std::optional<std::u16string_view>& value,
                       const std::optional<std::u16string_view>& description, bool unicode, FrameFlags flags)
    : BaseText_Frame(id, unicode, flags) {
  SetString(Value, value);
  SetString(Description, description);
}

TXXX_Frame::TXXX_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags)
    : BaseText_Frame(id, false, flags) {
  FrameCursor cursor(body, bodySize);
  ReadExtras(cursor);
  ReadEncoding(cursor);
  // In the body the description precedes the value, the reverse of the other constructor's
  // parameters. RenderBody must keep the same order, or the two would change places at the next
  // read.
  Description = cursor.ReadString(GetUnicode());
  Value = cursor.ReadString(GetUnicode());
}

void TXXX_Frame::Clear() {
  FreeData();
  Value.reset();
  Description.reset();
}

std::string TXXX_Frame::RenderBody() const {
  std::string body;
  AppendEncoding(body);
  AppendString(body, Description);
  AppendString(body, Value);
  return body;
}

void TXXX_Frame::PrintInfo(TextLine* out) const {
  if (out != nullptr) out->AddFormat(u"   [>] %s %s", RowLabel(), RowValue(Value, Description));
}
