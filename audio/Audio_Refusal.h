#pragma once
// Why a reader refused a file, in fixed English, so that the user can tell a broken file
// from one of a kind that is not cut. The reason goes to Audio_Reader::OpenRefusal; the
// report, the folder scan, the detection's box and the split's row show it from there.
#include <cstdint>
#include <string>
#include <string_view>

class CBinFileReader;

// The kinds of file the readers know by their first bytes.
enum class Audio_FileKind { Unknown, Wave, Flac, Ogg, Asf, Ape, Tta, WavPack, Musepack, Mpeg };

// The kind the bytes begin with; Unknown when none fits.
Audio_FileKind SniffFileKind(const uint8_t* head, size_t length);
// "a WAVE file", "an MP3 file"...: the kind with its article, as the texts name it.
std::u16string_view FileKindName(Audio_FileKind kind);

// The file of the format `own` that Open could not read, judged from its bytes between
// start (past any tags in front) and end (before any tags behind): empty, tags only, too
// short for `minimumBytes`, of another kind, or of its own kind with broken headers.
std::u16string ReasonForRefusal(CBinFileReader& in, int64_t start, int64_t end, bool hasTags, Audio_FileKind own,
                                int64_t minimumBytes);

// A file of the reader's own kind whose headers cannot be read.
std::u16string DamagedHeadersRefusal(Audio_FileKind own);
