#include "platform/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

unsigned UsableCores() {
  // A set of the kernel's largest size: a smaller one fails on a machine with more CPUs.
  constexpr int MaxCpus = 8192;
  cpu_set_t* set = CPU_ALLOC(MaxCpus);
  int count = 0;
  if (set) {
    const size_t size = CPU_ALLOC_SIZE(MaxCpus);
    if (sched_getaffinity(0, size, set) == 0) count = CPU_COUNT_S(size, set);
    CPU_FREE(set);
  }
  if (count > 0) return static_cast<unsigned>(count);
  return std::max(1u, std::thread::hardware_concurrency());
}
