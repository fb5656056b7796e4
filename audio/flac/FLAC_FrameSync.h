#pragma once
// The splitter's quick way to the end of a frame: the first place after the header where
// the CRC-16 of the bytes before it checks out and the next frame's header begins, valid
// and numbered as this frame's successor. A sound frame ends there, exactly where the bit
// walk would end it, at the cost of one checksum pass. Everything else goes to the bit
// walk, which then decides with its own status: no such place within the longest frame
// the stream declares, a next header that follows with a wrong checksum, a numbering that
// does not run on, a frame that seems to end in zero bytes (zeros after a frame keep its
// checksum), and the last frame of the input (after which a tag may follow).
#include <cstddef>

#include "audio/flac/FLAC_FrameHeader.h"
#include "audio/flac/FLAC_FrameStatus.h"

class FLAC_FrameReader;

class FLAC_FrameSync {
public:
  // Completes the frame whose header `frames` just read. maxFrameBytes and minFrameBytes:
  // the longest and the shortest frame the stream declares (0: unknown); no end is looked
  // for before the shortest (a frame that is shorter goes to the bit walk).
  static FLAC_FrameStatus CompleteFrame(FLAC_FrameReader& frames, const FLAC_FrameHeader& h, size_t maxFrameBytes,
                                        size_t minFrameBytes = 0);

  // next carries the number after h's, as a frame number or as a sample number, with the
  // same rate, channel count and sample size.
  static bool IsSuccessor(const FLAC_FrameHeader& h, const FLAC_FrameHeader& next);
};
