#pragma once
// Where an MPEG audio FILE's frame walk stands, for a cutter that goes on from there (see
// Audio_UnitMark.h): frames are found from the position where the last one ended, and only
// the part of the decoder's lead not yet passed carries from one frame to the next.
#include <cstdint>

struct MP3_UnitMark {
  int64_t WalkPosition = 0;
  int64_t LeadLeft = 0;  // samples of the lead the next frames still hold
  // The FILE's size as the walk found it: a FILE changed since is not read on.
  int64_t FileBytes = 0;
};
