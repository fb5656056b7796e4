#include "audio/Audio_LeadingTag.h"

#include <cstring>
#include <vector>

#include "baselib/files/CBinFile.h"

bool ReadLeadingID3v2(CBinFileReader& in, std::string_view signature, ID3v2_Tags& tag, TagRange& range,
                      int32_t tries) {
  std::vector<char> head(signature.size());
  const int length = static_cast<int>(head.size());
  const bool startsWithStream = in.Seek(0, 0) && in.Read(head.data(), length) == length &&
                                std::memcmp(head.data(), signature.data(), head.size()) == 0;
  return !startsWithStream && in.Seek(0, 0) && tag.Read(&in, &range, TagDirection::Forward, tries);
}
