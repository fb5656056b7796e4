#pragma once
// The clock the program reads: elapsed time for reports and the time of day for the
// random seed. Tests install a fake that they move by hand.
#include <chrono>

class Clock {
public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point Steady() = 0;
  virtual std::chrono::system_clock::time_point Wall() = 0;
};

// The clock in use: the system's unless a test installed its own.
Clock& GetClock();
void SetClock(Clock* clock);  // null restores the system's clock
