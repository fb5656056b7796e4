#pragma once
// Where a Musepack splitter's reading of a FILE stands, for a cutter that reads on from there
// (see Audio_UnitMark.h). A cutter reads the frame ReadUnit gave last once more: a track
// that holds no frame's start is written with that frame, and the track's first frame is
// rewritten from the decoder state that frame leaves, so the mark holds where that frame
// lies and the decoder state before it. Frames have no sync word, so nothing else would
// find them again.
#include <cstdint>

#include "audio/mpc/MPC_Frame.h"

struct MPC_UnitMark {
  // The FILE as the marking splitter read it; a cutter that finds it otherwise does not
  // go on from the mark.
  int64_t AudioStart = 0;
  int64_t AudioEnd = 0;
  int64_t FrameCount = 0;
  // The frame ReadUnit gave last: the bit of the stream where its length field begins, the
  // counted frames before it, and its length. FrameAt is -1 at the stream's start, before
  // any frame was given.
  int64_t FrameAt = -1;
  int64_t FramesBefore = 0;
  int Length = 0;
  // The source decoder's state before that frame.
  MPC_ScaleState Before;
};
