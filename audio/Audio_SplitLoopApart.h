#pragma once
// The state of a FILE whose tracks are cut apart, shared by the range loop's and the unit
// loop's way of cutting them (Audio_SplitLoopApart.cpp, Audio_SplitLoopUnits.cpp).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "audio/Audio_SplitLoop.h"
#include "audio/Audio_TrackCut.h"
#include "audio/Audio_Executor.h"

namespace splitapart {

// Cuts begun per thread ahead of the first one not yet placed: enough that no thread waits
// for a long track to be placed, few enough that memory stays bounded.
constexpr size_t CutsPerThread = 2;

}  // namespace splitapart

struct Audio_SplitLoop::Apart {
  explicit Apart(int threads) : Threads(threads), Pool(threads) {}
  const int Threads;
  std::deque<std::unique_ptr<Audio_TrackCut>> Waiting;  // begun, in sheet order, not yet placed
  Audio_Executor Pool;  // after Waiting: its threads end before the cuts they hold go
  int64_t Total = 0;          // samples of the FILE, for the progress
  int64_t PlacedSamples = 0;  // of the cuts placed, for the progress
  int64_t Scale = 0;          // the progress scale the cutters report in
  int64_t Reported = -1;      // the last progress position reported
  // A track placed found the FILE's audio ending early: no later track is cut or placed.
  bool Ended = false;
};
