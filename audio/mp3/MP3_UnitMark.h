#pragma once
// Where an MPEG audio FILE's frame walk stands: frames are found from the position where
// the last one ended, and nothing else carries from one frame to the next.
#include <cstdint>

#include "audio/Audio_UnitMark.h"

class MP3_UnitMark : public Audio_UnitMark {
public:
  explicit MP3_UnitMark(int64_t walkPosition) : WalkPosition(walkPosition) {}
  const int64_t WalkPosition;
};
