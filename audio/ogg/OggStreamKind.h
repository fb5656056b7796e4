#pragma once
// Why an Ogg file gave no Vorbis stream: the codecs its first pages begin, read from the
// pages themselves so that the reader's own walk stays as it is.
#include <string>

class CBinFileReader;

// The reason for the refusal of a file in which no Vorbis stream could be opened.
std::u16string OggRefusal(CBinFileReader& in);
