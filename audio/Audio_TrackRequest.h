#pragma once
// What the application answers when the splitter asks for a track: where to write it and
// with which tags.
#include <string>

#include "baselib/tags/ANY_Tags.h"

struct Audio_TrackRequest {
  std::u16string Path;  // the track's output path
  ANY_Tags Tags;        // the tags its output gets
};
