#pragma once
// Why an Ogg file gave no Vorbis stream: the codecs its first pages begin, each page read
// whole where the one before ends (OggPageAt), its checksum unchecked, so that a damaged
// header page still names its codec.
#include <string>

class CBinFileReader;

// The reason for the refusal of a file in which no Vorbis stream could be opened.
std::u16string OggRefusal(CBinFileReader& in);
