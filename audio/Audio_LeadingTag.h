#pragma once
// The ID3v2 tag some programs put in front of a stream. A file that begins with the stream's
// own signature has no such tag: bytes of its header or tables that happen to read "ID3"
// within the search distance must not move the stream's start.
#include <cstdint>
#include <string_view>

#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/TagRange.h"

class CBinFileReader;

// Reads the leading tag into tag and range unless the file starts with signature; true when
// a tag was found. Texts thrown by the tag class pass through.
bool ReadLeadingID3v2(CBinFileReader& in, std::string_view signature, ID3v2_Tags& tag, TagRange& range,
                      int32_t tries);
