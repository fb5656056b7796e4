/*
 * Derives thread counts from a request or, without one, from the usable cores.
 */
#include "audio/Audio_ThreadBudget.h"

#include "platform/UsableCores.h"

namespace audiothreads {

int SplitThreads(int requested) {
  const int cores = static_cast<int>(std::min<unsigned>(UsableCores(), MaxSplitThreads));
  return std::clamp(requested > 0 ? requested : cores, 1, MaxSplitThreads);
}

// Halving rounds down: 3 cuts allow 1 search thread, 1 cut none.
int SplitSearchThreads(int requested, int scanThreads) { return std::min(scanThreads, SplitThreads(requested) / 2); }

int ScanSearchThreads(int requested) {
  // A nonzero request passes unclamped.
  if (requested != 0) return requested;
  return std::min(MaxSearchThreads, static_cast<int>(UsableCores()) - 1);
}

}  // namespace audiothreads
