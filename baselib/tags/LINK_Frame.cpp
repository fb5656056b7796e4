/*
 * Decodes a URL frame's body once, in the constructor, into an optional string; the report row and
 * the body written back are both made from that string.
 */
#include "baselib/tags/LINK_Frame.h"

#include "baselib/text/TextLine.h"

LINK_Frame::LINK_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags)
    : Base_Frame(id, flags) {
  FrameCursor cursor(body, bodySize);
  ReadExtras(cursor);
  URL = cursor.ReadLatin1();
}

void LINK_Frame::Clear() {
  FreeData();
  URL.reset();
}

std::string LINK_Frame::RenderBody() const {
  std::string body;
  AppendLatin1(body, URL);
  return body;
}

void LINK_Frame::PrintInfo(TextLine* out) const {
  if (out != nullptr) out->AddFormat(u"   [>] %s %s", RowLabel(), RowValue(URL));
}
