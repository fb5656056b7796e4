#pragma once
// One counted frame of a source stream as the splitter hands it to the writer: where its
// bits lie in the source stream, what the decoder carries into and out of it, and, for the
// stream's last counted frame, the end field and the frame that completes it.
#include <cstdint>
#include <vector>

#include "audio/mpc/MPC_Frame.h"

struct MPC_FrameUnit {
  int64_t At = 0;         // its first bit in the source stream (MPC_Reader::TakeFrame)
  int Length = 0;         // bits; 0 when the slot is empty
  // The source decoder's state before the frame (the frame before it's After, or a clean
  // state) and after it.
  const MPC_ScaleState* Before = nullptr;
  MPC_ScaleState After;
  bool Damaged = false;     // its bits do not read as a frame of its length
  bool EndsStream = false;  // the source's last counted frame
  int EndSamples = 0;       // its end field (0 read as 1152)
  std::vector<uint32_t> Extra;  // in ReadBits' chunks
  int ExtraLength = 0;  // the completing frame after the end field; 0 when none
};
