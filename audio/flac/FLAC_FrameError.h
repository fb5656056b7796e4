#pragma once
// A frame that a scan found damaged or away from where the previous frame ended.
#include <cstdint>

#include "audio/flac/FLAC_FrameStatus.h"

struct FLAC_FrameError {
  int32_t FrameNumber = 0;  // 1 for the first frame walked
  int64_t Distance = 0;     // bytes between the predicted and the actual start
  FLAC_FrameStatus Status = FLAC_FrameStatus::Valid;
};
