#pragma once
// Where a FLAC splitter's reading of a FILE stands before the unit it gives next (see
// Audio_UnitMark.h): the input's position, where the next frame's search begins, and the
// splitter's counts. After a damage unit the sound frame found behind it is still to be
// handed out: the cutter finds it again at its position.
#include <cstdint>

#include "audio/Audio_UnitMark.h"

class FLAC_UnitMark final : public Audio_UnitMark {
public:
  // The FILE it was made in, to tell another FILE (or the same one changed) at the path.
  int64_t FileBytes = 0;
  int64_t FirstFrameAt = 0;
  int64_t InputAt = 0;
  // The sound frame to hand out next, found after a damage unit: its position and bytes.
  bool Pending = false;
  int64_t PendingAt = 0;
  uint32_t PendingBytes = 0;
  // The splitter's counts (see FLAC_Splitter).
  int64_t Expected = -1;
  int64_t NextSample = 0;
  int64_t NumberBase = 0;
  int64_t SoundEnd = 0;
  // What the frame headers read so far told of the stream's block sizes.
  bool VariableBlockSize = false;
  uint32_t DifferingBlocks = 0;
};
