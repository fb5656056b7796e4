/*
 * Keeps whatever ReadExtras leaves of the body as undecoded bytes.
 */
#include "baselib/tags/NULL_Frame.h"

#include "baselib/text/TextLine.h"

NULL_Frame::NULL_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags)
    : Base_Frame(id, flags) {
  FrameCursor cursor(body, bodySize);
  ReadExtras(cursor);
  SetRawData(cursor.ReadRest());
}

void NULL_Frame::Clear() {
  FreeData();
  RawData.clear();
}

void NULL_Frame::SetRawData(std::string bytes) {
  // The parameter is this call's own string, so clearing RawData first cannot empty it.
  Clear();
  RawData = std::move(bytes);
}

void NULL_Frame::PrintInfo(TextLine* out) const {
  if (out != nullptr) out->AddFormat(u"   [>] %s (unmanaged frame data)", RowLabel());
}
