/*
 * RenderBody appends its three parts, encoding, description and URL, in the order in which the
 * constructor reads them, so a change to the order on one side must be matched on the other.
 */
#include "baselib/tags/WXXX_Frame.h"

#include "baselib/text/TextLine.h"

WXXX_Frame::WXXX_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags)
    : BaseText_Frame(id, false, flags) {
  FrameCursor cursor(body, bodySize);
  ReadExtras(cursor);
  ReadEncoding(cursor);
  Description = cursor.ReadString(GetUnicode());
  URL = cursor.ReadLatin1();
}

void WXXX_Frame::Clear() {
  FreeData();
  URL.reset();
  Description.reset();
}

std::string WXXX_Frame::RenderBody() const {
  std::string body;
  AppendEncoding(body);
  AppendString(body, Description);
  AppendLatin1(body, URL);
  return body;
}

void WXXX_Frame::PrintInfo(TextLine* out) const {
  if (out != nullptr) out->AddFormat(u"   [>] %s %s", RowLabel(), RowValue(URL, Description));
}
