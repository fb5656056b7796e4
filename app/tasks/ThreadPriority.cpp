/*
 * Translates a priority index into a policy and nice value and applies them to the calling thread.
 * ScopedThreadPriority first asks whether a lowered thread could come back, judging by RLIMIT_NICE
 * and the effective capabilities, and keeps the old schedule for its destructor.
 * ApplyPriorityToWorker skips that question.
 */
#include "app/tasks/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

constexpr int NiceMin = -20;
constexpr int NiceMax = 19;
constexpr int CapSysNice = 23;

// Linux accepts a thread id under PRIO_PROCESS and then acts on that thread alone, not on the
// whole process.
id_t CurrentThreadId() { return static_cast<id_t>(syscall(SYS_gettid)); }

int CurrentNice() {
  // A nice value of -1 is a valid result, so only errno, cleared beforehand, can tell a failure;
  // that reads as 0.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, CurrentThreadId());
  return errno == 0 ? nice : 0;
}

bool HasSysNiceCapability() {
  std::ifstream status("/proc/thread-self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("CapEff:", 0) != 0) continue;
    try {
      // The mask is hexadecimal and follows the seven characters of "CapEff:".
      const uint64_t caps = std::stoull(line.substr(7), nullptr, 16);
      return (caps >> CapSysNice) & 1;
    } catch (...) {
      return false;
    }
  }
  return false;
}

// The limit runs up to 40, which stands for nice -20; a limit that cannot be read counts as 0, the
// strictest answer.
long NiceCeiling() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0) return 0;
  if (limit.rlim_cur == RLIM_INFINITY) return 40;
  return static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 40));
}

// Would taking `target` lower the priority below `original`?
bool Lowers(const ThreadSchedule& original, const ThreadSchedule& target) {
  // A larger nice value means a lower priority.
  return (target.Policy == SCHED_IDLE && original.Policy != SCHED_IDLE) || target.Nice > original.Nice;
}

}  // namespace

ThreadSchedule CurrentThreadSchedule() {
  ThreadSchedule schedule;
  int policy = SCHED_OTHER;
  sched_param param{};
  if (pthread_getschedparam(pthread_self(), &policy, &param) == 0) schedule.Policy = policy & ~SCHED_RESET_ON_FORK;
  schedule.Nice = CurrentNice();
  return schedule;
}

bool SetCurrentThreadSchedule(const ThreadSchedule& schedule) {
  bool ok = true;
  const ThreadSchedule now = CurrentThreadSchedule();
  if (now.Policy != schedule.Policy) {
    sched_param param{};
    ok = pthread_setschedparam(pthread_self(), schedule.Policy, &param) == 0;
  }
  // Setting the nice value comes before "&& ok" so that it is attempted even when the policy was
  // refused.
  if (CurrentNice() != schedule.Nice) ok = setpriority(PRIO_PROCESS, CurrentThreadId(), schedule.Nice) == 0 && ok;
  return ok;
}

ThreadSchedule ScheduleOfPriorityIndex(int index, const ThreadSchedule& normal) {
  // Nice steps for "Lowest" .. "Time critical"; "Idle" is a policy of its own.
  static constexpr int NiceOffsets[] = {0, 10, 5, 0, -5, -10, -20};
  ThreadSchedule schedule = normal;
  if (index < 0 || index > 6) return schedule;
  if (index == 0) {
    schedule.Policy = SCHED_IDLE;
    return schedule;
  }
  // From nice 0, index 1 gives 10 and index 5 gives -10; from nice 15, index 1 would give 25 and
  // is held at 19.
  schedule.Nice = std::clamp(normal.Nice + NiceOffsets[index], NiceMin, NiceMax);
  return schedule;
}

bool CanReturnTo(const ThreadSchedule& original, long niceCeiling, bool hasSysNice) {
  if (hasSysNice) return true;
  // Linux lets a thread lower its nice value (and leave SCHED_IDLE) down to 20 - RLIMIT_NICE.
  return original.Nice >= 20 - niceCeiling;
}

bool CanReturnTo(const ThreadSchedule& original) {
  return CanReturnTo(original, NiceCeiling(), HasSysNiceCapability());
}

ScopedThreadPriority::ScopedThreadPriority(int priorityIndex) {
  const ThreadSchedule original = CurrentThreadSchedule();
  const ThreadSchedule target = ScheduleOfPriorityIndex(priorityIndex, original);
  if (target == original) return;
  if (Lowers(original, target) && !CanReturnTo(original)) return;
  // Recorded before the change, so one that succeeds only in part is undone as well.
  restore_ = original;
  SetCurrentThreadSchedule(target);
}

ScopedThreadPriority::~ScopedThreadPriority() {
  if (restore_) SetCurrentThreadSchedule(*restore_);
}

void ApplyPriorityToWorker(int priorityIndex) {
  const ThreadSchedule original = CurrentThreadSchedule();
  const ThreadSchedule target = ScheduleOfPriorityIndex(priorityIndex, original);
  if (!(target == original)) SetCurrentThreadSchedule(target);
}
