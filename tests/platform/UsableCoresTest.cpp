// The cores a split may use follow the process's CPU affinity, as nproc counts them.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdio>
#include <vector>

#include "platform/UsableCores.h"
#include "tests/common/TestSupport.h"

namespace {

// What nproc says, started from this thread (which it takes its affinity from); 0 when it
// cannot be run.
unsigned Nproc() {
  FILE* pipe = popen("env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc 2>/dev/null", "r");
  if (!pipe) return 0;
  unsigned n = 0;
  if (std::fscanf(pipe, "%u", &n) != 1) n = 0;
  pclose(pipe);
  return n;
}

TEST(UsableCores, FollowTheAffinityAsNprocCountsIt) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  ASSERT_FALSE(cpus.empty());
  const bool haveNproc = testsupport::HaveTool("nproc");
  // The whole set, then its first CPU, then its first two and its last (when there are).
  std::vector<std::vector<int>> masks{cpus, {cpus.front()}};
  if (cpus.size() >= 3) masks.push_back({cpus[0], cpus[1], cpus.back()});
  for (const std::vector<int>& mask : masks) {
    SCOPED_TRACE(mask.size());
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : mask) CPU_SET(c, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(UsableCores(), mask.size());
    if (haveNproc) {
      EXPECT_EQ(Nproc(), mask.size());
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

}  // namespace
