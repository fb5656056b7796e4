// Task priorities: per-thread nice values and SCHED_IDLE, and a thread that returns to
// its own priority never lowers one it could not restore.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/tasks/RunTask.h"
#include "app/tasks/ThreadPriority.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/common/TestSupport.h"

using testsupport::WaitUntil;

namespace {

// Checks how a priority index becomes a Linux policy and nice value, and that an inline task
// lowers its thread only when the thread can come back. The rules ScheduleOfPriorityIndex and
// CanReturnTo are tested with tables, the rest by reading CurrentThreadSchedule inside and around
// real tasks. ScheduleInsideWork waits for the end step before it returns, because the worker
// writes into its local. The last test starts this program again as a child, since a process that
// has given up root cannot take it back.
ThreadSchedule ScheduleInsideWork(const TaskOptions& options) {
  ThreadSchedule inside;
  bool ended = false;
  RunTask(options, {}, [&] { inside = CurrentThreadSchedule(); }, [&] { ended = true; });
  EXPECT_TRUE(WaitUntil([&] { return ended; }));
  return inside;
}

}  // namespace

TEST(ThreadPriority, ScheduleOfEachIndex) {
  // Starts from nice 2 and not 0 to show that the steps are added to the thread's own value: index
  // 1 gives 2 + 10 = 12, index 4 gives 2 - 5 = -3, index 6 gives 2 - 20 = -18. Index 0 changes the
  // policy alone, and -1 and 7 act like index 3.
  const ThreadSchedule normal{SCHED_OTHER, 2};
  struct Case {
    int index;
    ThreadSchedule expected;
  } cases[] = {
      {0, {SCHED_IDLE, 2}},  {1, {SCHED_OTHER, 12}}, {2, {SCHED_OTHER, 7}},  {3, {SCHED_OTHER, 2}},
      {4, {SCHED_OTHER, -3}}, {5, {SCHED_OTHER, -8}}, {6, {SCHED_OTHER, -18}}, {-1, {SCHED_OTHER, 2}},
      {7, {SCHED_OTHER, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScheduleOfPriorityIndex(c.index, normal), c.expected) << "index " << c.index;
  }
  // Nice values stay inside -20..19.
  EXPECT_EQ(ScheduleOfPriorityIndex(1, {SCHED_OTHER, 15}).Nice, 19);
  // -10 - 20 = -30 is cut to -20, just as 15 + 10 = 25 above is cut to 19.
  EXPECT_EQ(ScheduleOfPriorityIndex(6, {SCHED_OTHER, -10}).Nice, -20);
}

TEST(ThreadPriority, ReturnIsPossibleOnlyWithinTheNiceCeilingOrWithThePrivilege) {
  struct Case {
    int nice;
    long ceiling;
    bool privileged;
    bool expected;
  } cases[] = {
      {0, 0, false, false},  // Debian's default limit: nothing can be raised again
      {0, 20, false, true},  // the ceiling allows nice 0
      {0, 19, false, false}, {5, 15, false, true}, {0, 0, true, true},
  };
  for (const Case& c : cases) {
    // A ceiling of c allows nice values down to 20 - c: 15 allows 5, while 19 stops at 1 and so
    // refuses 0. With the privilege the ceiling does not matter.
    EXPECT_EQ(CanReturnTo({SCHED_OTHER, c.nice}, c.ceiling, c.privileged), c.expected)
        << c.nice << " " << c.ceiling << " " << c.privileged;
  }
}

TEST(ThreadPriority, IdleWorkRunsUnderSchedIdle) {
  EXPECT_EQ(ScheduleInsideWork({true, 0}).Policy, SCHED_IDLE);
  EXPECT_NE(CurrentThreadSchedule().Policy, SCHED_IDLE);
}

TEST(ThreadPriority, LowestWorkRunsWithAHigherNiceValue) {
  const ThreadSchedule here = CurrentThreadSchedule();
  const ThreadSchedule inside = ScheduleInsideWork({true, 1});
  EXPECT_EQ(inside.Policy, here.Policy);
  EXPECT_EQ(inside.Nice, std::min(here.Nice + 10, 19));
  EXPECT_EQ(CurrentThreadSchedule(), here) << "the worker's priority is its own";
}

TEST(ThreadPriority, InlineTaskLeavesTheCallingThreadsPriorityAsItWas) {
  for (int level : {0, 1, 2, 4, 6}) {
    const ThreadSchedule before = CurrentThreadSchedule();
    ThreadSchedule inside;
    RunTask(TaskOptions{false, level}, {}, [&] { inside = CurrentThreadSchedule(); }, {});
    EXPECT_EQ(CurrentThreadSchedule(), before) << "level " << level;
    const ThreadSchedule wanted = ScheduleOfPriorityIndex(level, before);
    const bool lowers = wanted.Policy == SCHED_IDLE || wanted.Nice > before.Nice;
    // Whether a raise is granted depends on the rights of the process, so for raising levels only
    // the return to the old schedule is tested.
    if (lowers) {
      EXPECT_EQ(inside, CanReturnTo(before) ? wanted : before) << "level " << level;
    }
  }
}

// The same without privileges, where Linux cannot raise a lowered priority again: run
// in a child process that gives up root.
TEST(ThreadPriority, InlineTaskWithoutPrivilegesNeverLowersThePriority) {
  // The variable marks the child started at the end of this test, so the child does the checks
  // here and does not start another one.
  if (const char* role = std::getenv("KORVALIN_UNPRIVILEGED_CHILD"); role != nullptr) {
    // The group has to go first: after setuid the process has lost the right to change it.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) GTEST_SKIP() << "cannot give up root";
    const ThreadSchedule before = CurrentThreadSchedule();
    if (CanReturnTo(before)) GTEST_SKIP() << "the nice limit allows a return here";
    for (int level : {0, 1, 2}) {
      ThreadSchedule inside;
      RunTask(TaskOptions{false, level}, {}, [&] { inside = CurrentThreadSchedule(); }, {});
      EXPECT_EQ(inside, before) << "level " << level;
      EXPECT_EQ(CurrentThreadSchedule(), before) << "level " << level;
    }
    return;
  }
  if (getuid() != 0) {
    // Already unprivileged (unless a capability says otherwise): check here directly.
    const ThreadSchedule before = CurrentThreadSchedule();
    if (CanReturnTo(before)) GTEST_SKIP() << "this account may raise priorities";
    RunTask(TaskOptions{false, 1}, {}, [] {}, {});
    EXPECT_EQ(CurrentThreadSchedule(), before);
    return;
  }
  // Uses this process's own id, because /proc/self inside the command would mean the process that
  // the shell starts.
  const std::string self = testsupport::ShellQuote(std::string("/proc/") + std::to_string(getpid()) + "/exe");
  const testsupport::CommandResult child = testsupport::Run(
      "KORVALIN_UNPRIVILEGED_CHILD=1 " + self +
          " --gtest_filter=ThreadPriority.InlineTaskWithoutPrivilegesNeverLowersThePriority 2>&1",
      true);
  // A skipped test also exits with 0, so the child's skip is passed on before the exit code is
  // looked at.
  if (child.output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << child.output;
  EXPECT_EQ(child.exitCode, 0) << child.output;
  // A filter that matches nothing can exit with 0 too; the count of one shows that the test ran.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}
