/*
 * Finds the ID3v2 tags in front of a stream and the byte at which the stream begins. The first tag
 * is searched for and read; those behind it are only measured from their headers, each probe
 * starting where the last range ended. A tag that the class refuses still yields a range, with the
 * reason in unread.
 */
#include "audio/Audio_LeadingTag.h"

#include <cstring>
#include <vector>

#include "baselib/files/CBinFile.h"
#include "baselib/tags/ReportRows.h"
#include "baselib/tags/TagError.h"
#include "baselib/text/TextLine.h"
#include "platform/Format.h"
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
  // No extent was found either, so a false result carries neither a reason nor a half-filled
  // range.
  unread.clear();
  range = TagRange{};
  return false;
}

bool ReadLeadingID3v2(CBinFileReader& in, std::string_view signature, ID3v2_Tags& tag, TagRange& range, int32_t tries,
                      std::u16string& unread, std::vector<TagRange>& further) {
  unread.clear();
  further.clear();
  std::vector<char> head(signature.size());
  const int length = static_cast<int>(head.size());
  const bool startsWithStream = in.Seek(0, 0) && in.Read(head.data(), length) == length &&
                                std::memcmp(head.data(), signature.data(), head.size()) == 0;
  // The signature test has moved the reader, so it goes back to byte 0 before the search.
  if (startsWithStream || !in.Seek(0, 0) || !ReadID3v2Forward(in, tag, range, tries, unread)) return false;
  further = FurtherID3v2(in, range);
  return true;
}

std::vector<TagRange> FurtherID3v2(CBinFileReader& in, const TagRange& first) {
  std::vector<TagRange> further;
  TagRange next;
  // Ends at the first place without a tag header; the limit bounds the walk through a file made of
  // many tiny tags.
  while (further.size() < MaxFurtherID3v2 && ID3v2_Tags::ReadExtent(in, AfterID3v2Tags(first, further), next))
    further.push_back(next);
  return further;
}

int64_t AfterID3v2Tags(const TagRange& first, const std::vector<TagRange>& further) {
  // End is the tag's last byte, not the one after it: a tag over bytes 0 to 1023 puts the stream
  // at 1024.
  return (further.empty() ? first.End : further.back().End) + 1;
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

void PrintFurtherID3v2Rows(TextLine* out, const std::vector<TagRange>& further) {
  for (const TagRange& range : further) {
    ReportRows::Plain(out, u"Further ID3v2 tag stepped over",
                      Format(u"at byte %d, %d byte(s)", range.Start, range.Size));
  }
}
