#pragma once
// APE files of versions whose headers the codec library reads but whose frames it does not
// decode: before 3.90 they use an older entropy coding. Told apart by the file's first
// bytes, so that the user learns why such a file is not cut instead of a bare refusal.
#include <string>

class CBinFileReader;

// The message for a file of version 3.80 to 3.89 open in `in` (past a leading ID3v2 tag);
// empty for any other file. The read position is left anywhere.
std::u16string UndecodedApeVersionMessage(CBinFileReader& in);
