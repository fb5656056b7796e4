#pragma once
// APE files of versions whose headers the codec library reads but whose frames it does not
// decode: before 3.90 they use an older entropy coding. Told apart by the file's first
// bytes, so that the user learns why such a file is not cut instead of a bare refusal.
#include <cstdint>
#include <string>

class CBinFileReader;

// The message for a file of version 3.80 to 3.89 open in `in` whose header begins at
// headerStart (past the ID3v2 tags in front); empty for any other file. The read position
// is left anywhere.
std::u16string UndecodedApeVersionMessage(CBinFileReader& in, int64_t headerStart);
