#pragma once
// A step of a task (start, work or end); an empty step is skipped.
#include <functional>

using TaskStep = std::function<void()>;

// The configuration's task choices, taken when a task starts: `UseThread` runs the work
// on a worker thread, `ThreadLvl` is the priority index ("Idle" 0 ... "Time critical" 6).
struct TaskOptions {
  bool UseThread = true;
  int ThreadLvl = 3;
};
