/*
 * Hands out one process-wide clock: the one SetClock put in the slot, or else a system clock built
 * on the first GetClock call.
 */
#include "app/services/Clock.h"

#include "app/services/ServiceSlot.h"

namespace {

class SystemClock : public Clock {
public:
  std::chrono::steady_clock::time_point Steady() override { return std::chrono::steady_clock::now(); }
  std::chrono::system_clock::time_point Wall() override { return std::chrono::system_clock::now(); }
};

ServiceSlot<Clock> installedClock;

}  // namespace

Clock& GetClock() {
  static SystemClock system;
  return installedClock.Get(system);
}

void SetClock(Clock* clock) { installedClock.Set(clock); }
