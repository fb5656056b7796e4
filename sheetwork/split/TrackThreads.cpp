/*
 * Maps a priority level and a core count to a number of parallel tracks that is at least 1.
 */
#include "sheetwork/split/TrackThreads.h"

#include <algorithm>

int TrackThreadsOfPriority(int threadLvl, unsigned cores) {
  const int all = static_cast<int>(std::clamp<unsigned>(cores, 1, 1024));
  switch (threadLvl) {
    case 0:  // Idle
      return 1;
    case 1:  // Lowest
      return std::max(1, all / 4);
    case 2:  // Below normal
      return std::max(1, all / 2);
    default:
      return all;
  }
}
