#pragma once
// Where a FLAC splitter's reading of a FILE stands before the unit it gives next, for a
// cutter that goes on from there (see Audio_UnitMark.h): the input's position, where the
// next frame's search begins, and the splitter's counts. After a damage unit the sound
// frame found behind it is still to be handed out: the cutter finds it again at its
// position.
#include <cstdint>

// What a FLAC splitter's walk counts besides the input's position.
struct FLAC_UnitCounts {
  int64_t Expected = -1;   // where the next frame should begin; -1 after damage
  int64_t NextSample = 0;  // samples of this FILE handed out so far
  int64_t NumberBase = 0;  // the number of the FILE's first sample
  int64_t SoundEnd = 0;    // the byte after the last sound frame or damage counted
};

struct FLAC_UnitMark {
  // The FILE it was made in, to tell the same one changed.
  int64_t FileBytes = 0;
  int64_t FirstFrameAt = 0;
  int64_t InputAt = 0;
  // The sound frame to hand out next, found after a damage unit: its position and bytes.
  bool Pending = false;
  int64_t PendingAt = 0;
  uint32_t PendingBytes = 0;
  FLAC_UnitCounts Counts;
  // What the frame headers read so far told of the stream's block sizes.
  bool VariableBlockSize = false;
  uint32_t DifferingBlocks = 0;
};
