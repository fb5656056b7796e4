// How many tracks a split cuts at once for each task priority and machine size.
#include <gtest/gtest.h>

#include "sheetwork/split/TrackThreads.h"

namespace {

TEST(TrackThreads, LowerPrioritiesLeaveCoresToTheMachine) {
  struct Case {
    int ThreadLvl;
    unsigned Cores;
    int Threads;
  };
  const Case cases[] = {
      {0, 8, 1}, {1, 8, 2}, {2, 8, 4}, {3, 8, 8}, {4, 8, 8}, {6, 8, 8},
      // A machine that does not say how many cores it has gets one thread.
      {3, 0, 1}, {1, 2, 1}, {2, 1, 1}, {2, 3, 1},
      // A priority outside the list is "Normal".
      {-1, 4, 4}, {9, 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrackThreadsOfPriority(c.ThreadLvl, c.Cores), c.Threads) << c.ThreadLvl << " " << c.Cores;
}

}  // namespace
