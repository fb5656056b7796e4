#pragma once
// Text rules that the APE, Vorbis-comment and WMA tag classes share.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "baselib/tags/ANY_Tags.h"

// The decimal number at the start of a value ("3/12" gives 3, "2004-05-01" gives 2004);
// -1 when the value starts with no number or the number does not fit.
int32_t LeadingTagNumber(std::u16string_view value);

// A genre written as "(17)Rock" names itself after the number: the text after ")".
// Any other text, "(17)" alone included, is the genre as it stands.
std::u16string GenreAfterNumber(std::u16string_view text);

// At most maxUnits UTF-16 units of text, never ending between the two halves of a
// surrogate pair.
std::u16string_view CutAtCharBoundary(std::u16string_view text, size_t maxUnits);

// The names under which a format keeps the neutral record's fields.
struct TagFieldNames {
  std::u16string_view Track, Year, Title, Artist, Album, Genre, Comment;
};

// A fresh record filled from a format's values by name (value gives "" for a name it
// lacks): Track and Year are the leading numbers of their values.
ANY_Tags TagsFromFields(const TagFieldNames& names, const std::function<std::u16string_view(std::u16string_view)>& value);
