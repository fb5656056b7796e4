#pragma once
// The libvorbis state behind the Ogg reader; only the Ogg .cpp files include this header,
// so that the library's headers stay out of the rest of the program.
#include <vorbis/codec.h>

struct OggReadState {
  vorbis_info Info{};
  vorbis_comment Comment{};
};
