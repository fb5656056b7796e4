#pragma once
// The ID3v2 tag some programs put in front of a stream. A file that begins with the stream's
// own signature has no such tag: bytes of its header or tables that happen to read "ID3"
// within the search distance must not move the stream's start.
//
// A tag whose frames the tag class cannot read (unsynchronised, or too large for memory)
// never costs the audio: it is stepped over by the size in its header, its texts stay
// absent, and the class's text is kept as the reason for the report.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/TagRange.h"

class CBinFileReader;
class TextLine;

// Reads the leading tag into tag and range unless the file starts with signature; true when
// a tag was found, read or stepped over. unread gets the reason when it was stepped over,
// and is emptied otherwise. Tags that follow the first back to back (a program that added
// its own instead of replacing the one there) are stepped over by the sizes in their
// headers: further gets their ranges, and the stream begins after the last of them.
bool ReadLeadingID3v2(CBinFileReader& in, std::string_view signature, ID3v2_Tags& tag, TagRange& range, int32_t tries,
                      std::u16string& unread, std::vector<TagRange>& further);

// The forward search for an ID3v2 tag from the reader's position (1 + tries attempts, or to
// the end when tries < 0), with the same stepping over of a tag the class cannot read.
bool ReadID3v2Forward(CBinFileReader& in, ID3v2_Tags& tag, TagRange& range, int32_t tries, std::u16string& unread);

// The tags right after first, each starting where the one before ends; at most
// MaxFurtherID3v2 of them.
constexpr size_t MaxFurtherID3v2 = 64;
std::vector<TagRange> FurtherID3v2(CBinFileReader& in, const TagRange& first);
// The first byte after the tags in front: after the last further tag, else after first.
int64_t AfterID3v2Tags(const TagRange& first, const std::vector<TagRange>& further);

// The tag's own report rows, or for a tag stepped over its title and the reason.
void PrintID3v2Rows(TextLine* out, const ID3v2_Tags& tag, const std::u16string& unread);
// One row for each further tag, naming where it lies.
void PrintFurtherID3v2Rows(TextLine* out, const std::vector<TagRange>& further);
