#include "audio/Audio_LeadingTag.h"

#include <cstring>
#include <vector>

#include "baselib/files/CBinFile.h"
#include "baselib/tags/ReportRows.h"
#include "baselib/tags/TagError.h"
#include "baselib/text/TextLine.h"
#include "platform/Unicode.h"

bool ReadID3v2Forward(CBinFileReader& in, ID3v2_Tags& tag, TagRange& range, int32_t tries, std::u16string& unread) {
  unread.clear();
  const int64_t from = in.Tell();
  try {
    return tag.Read(&in, &range, TagDirection::Forward, tries);
  } catch (const TagError& error) {
    unread = FromUtf8(error.what());
  }
  // The class refused the tag it found: find that tag's header again and take its extent.
  for (int64_t p = from; p >= 0 && (tries < 0 || p <= from + tries) && p < in.Size; ++p) {
    if (ID3v2_Tags::ReadExtent(in, p, range)) return true;
  }
  unread.clear();
  range = TagRange{};
  return false;
}

bool ReadLeadingID3v2(CBinFileReader& in, std::string_view signature, ID3v2_Tags& tag, TagRange& range,
                      int32_t tries, std::u16string& unread) {
  unread.clear();
  std::vector<char> head(signature.size());
  const int length = static_cast<int>(head.size());
  const bool startsWithStream = in.Seek(0, 0) && in.Read(head.data(), length) == length &&
                                std::memcmp(head.data(), signature.data(), head.size()) == 0;
  return !startsWithStream && in.Seek(0, 0) && ReadID3v2Forward(in, tag, range, tries, unread);
}

void PrintID3v2Rows(TextLine* out, const ID3v2_Tags& tag, const std::u16string& unread) {
  if (out == nullptr) return;
  if (unread.empty()) {
    tag.PrintInfo(out);
    return;
  }
  ReportRows::Title(out, u"ID3v2 TAG INFORMATIONS");
  ReportRows::Plain(out, u"Tag stepped over, not read", unread);
}
