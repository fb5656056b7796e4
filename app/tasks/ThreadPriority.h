#pragma once
// Task priorities on Linux: each thread has its own nice value, and "Idle" is the
// SCHED_IDLE policy. An unprivileged thread may always lower its priority but may raise
// it again only as far as RLIMIT_NICE allows, so a thread that must return to its old
// priority (the user-interface thread running an inline task) lowers it only when it
// can be restored.
#include <optional>

struct ThreadSchedule {
  int Policy = 0;  // SCHED_OTHER, SCHED_BATCH or SCHED_IDLE
  int Nice = 0;
  bool operator==(const ThreadSchedule&) const = default;
};

constexpr int ThreadLvlNormal = 3;

// The calling thread's policy and nice value.
ThreadSchedule CurrentThreadSchedule();
// Sets the calling thread's policy and nice value; false when the system refused.
bool SetCurrentThreadSchedule(const ThreadSchedule& schedule);

// The schedule of a task priority ("Idle" 0 ... "Time critical" 6) relative to the
// schedule of a normal thread; an index outside 0..6 is "Normal".
ThreadSchedule ScheduleOfPriorityIndex(int index, const ThreadSchedule& normal);

// Whether an unprivileged thread whose nice ceiling is `niceCeiling` (RLIMIT_NICE) can
// return to `original` after lowering its priority.
bool CanReturnTo(const ThreadSchedule& original, long niceCeiling, bool hasSysNice);
// The same for the calling thread, from its limits and capabilities.
bool CanReturnTo(const ThreadSchedule& original);

// Gives the calling thread a task priority for its lifetime and restores the old one.
// A priority that could not be restored is not taken: the thread keeps its own.
class ScopedThreadPriority {
public:
  explicit ScopedThreadPriority(int priorityIndex);
  ~ScopedThreadPriority();
  ScopedThreadPriority(const ScopedThreadPriority&) = delete;
  ScopedThreadPriority& operator=(const ScopedThreadPriority&) = delete;

private:
  std::optional<ThreadSchedule> restore_;
};

// For a worker thread that ends with its task: takes the priority without restoring.
void ApplyPriorityToWorker(int priorityIndex);
