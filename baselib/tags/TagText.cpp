/*
 * Parses and trims tag text. TagsFromFields pulls every field through the caller's lookup and
 * sends the two numeric ones through LeadingTagNumber; the genre goes in as it stands, so a caller
 * that wants GenreAfterNumber applies it separately.
 */
#include "baselib/tags/TagText.h"

#include <limits>

#include "platform/Numbers.h"

int32_t LeadingTagNumber(std::u16string_view value) {
  size_t consumed = 0;
  const int64_t n = ReadLeadingInt(value, &consumed);
  if (consumed == 0 || n < 0 || n > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(n);
}

std::u16string GenreAfterNumber(std::u16string_view text) {
  if (text.empty() || text[0] != u'(') return std::u16string(text);
  size_t i = 1;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
  // For "(17)Rock" the scan stops at i = 3 and the text from 4 on is returned; no digits, no ")"
  // or nothing after it keeps the whole text.
  if (i == 1 || i >= text.size() || text[i] != u')' || i + 1 >= text.size()) return std::u16string(text);
  return std::u16string(text.substr(i + 1));
}

std::u16string_view CutAtCharBoundary(std::u16string_view text, size_t maxUnits) {
  if (text.size() <= maxUnits) return text;
  size_t n = maxUnits;
  // A high surrogate in the last kept place has lost its partner to the cut, so the result is one
  // unit shorter.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return text.substr(0, n);
}

ANY_Tags TagsFromFields(const TagFieldNames& names, const std::function<std::u16string_view(std::u16string_view)>& value) {
  ANY_Tags tags;
  tags.Track = LeadingTagNumber(value(names.Track));
  tags.Year = LeadingTagNumber(value(names.Year));
  ANY_Tags::SetText(tags.Title, value(names.Title));
  ANY_Tags::SetText(tags.Artist, value(names.Artist));
  ANY_Tags::SetText(tags.Album, value(names.Album));
  ANY_Tags::SetText(tags.Genre, value(names.Genre));
  ANY_Tags::SetText(tags.Comment, value(names.Comment));
  return tags;
}
