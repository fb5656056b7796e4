#pragma once
// Where an MPEG audio FILE's frame walk stands: frames are found from the position where
// the last one ended, and only the part of the decoder's lead not yet passed carries from
// one frame to the next.
#include <cstdint>

#include "audio/Audio_UnitMark.h"

class MP3_UnitMark : public Audio_UnitMark {
public:
  MP3_UnitMark(int64_t walkPosition, int64_t leadLeft) : WalkPosition(walkPosition), LeadLeft(leadLeft) {}
  const int64_t WalkPosition;
  const int64_t LeadLeft;  // samples of the lead the next frames still hold
};
