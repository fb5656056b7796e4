// Which step runs on which thread, how often, and what happens on a throw or a stop.
#include <gtest/gtest.h>

#include <QPointer>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/program/UnhandledException.h"
#include "app/tasks/RunTask.h"
#include "platform/MessageBoxService.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/fakes/FakeServices.h"

using testsupport::WaitUntil;

namespace {

// Runs RunTask with threaded and inline options and records the order, the thread and the number
// of runs of the start, work and end steps. The steps are lambdas that write into the test's
// locals, so a threaded test has to reach the end step before those locals go out of scope. The
// end step needs the event loop of the test's thread, which WaitUntil turns. StepLog pairs a
// step's name with the thread that ran it, under a mutex because the worker appends as well.
struct StepLog {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::thread::id>> steps;
  void Add(const std::string& step) {
    std::lock_guard lock(mutex);
    steps.emplace_back(step, std::this_thread::get_id());
  }
  // Takes the lock because a test calls it while the worker may still be appending.
  int CountOf(const std::string& step) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& entry : steps) n += entry.first == step;
    return n;
  }
};

// Catches what the end handler reports for the test's duration.
class CapturedFailures {
public:
  CapturedFailures() {
    // The handler holds this, so the object must stay in place until the destructor has replaced
    // the handler.
    SetUnhandledExceptionHandler([this](std::exception_ptr failure) { texts.push_back(ExceptionText(failure)); });
  }
  ~CapturedFailures() { SetUnhandledExceptionHandler({}); }
  std::vector<std::u16string> texts;
};

// The first value asks for a thread, the second is the priority index. Index 3 keeps the thread's
// own schedule, so these tests need no right to change priorities.
TaskOptions Threaded(int level = 3) { return {true, level}; }
TaskOptions Inline(int level = 3) { return {false, level}; }

}  // namespace

TEST(RunTask, ThreadedRunsStartHereWorkElsewhereAndEndOnceOnTheUiThread) {
  StepLog log;
  bool ended = false;
  // A QPointer turns null when its object is deleted, which lets the test watch the self-deletion;
  // a raw pointer would be left dangling.
  QPointer<TAnyThread> thread = RunTask(
      Threaded(), [&] { log.Add("start"); }, [&] { log.Add("work"); },
      [&] {
        log.Add("end");
        ended = true;
      });
  ASSERT_NE(thread, nullptr);
  // The start step has run before RunTask returned.
  ASSERT_EQ(log.CountOf("start"), 1);
  // A plain bool is enough for ended: the end step sets it on this same thread.
  ASSERT_TRUE(WaitUntil([&] { return ended; }));
  ASSERT_TRUE(WaitUntil([&] { return thread.isNull(); })) << "the thread object deletes itself after the end step";

  const std::thread::id ui = std::this_thread::get_id();
  // Read without the lock, since no step is left to append after the end.
  ASSERT_EQ(log.steps.size(), 3u);
  EXPECT_EQ(log.steps[0], std::make_pair(std::string("start"), ui));
  EXPECT_EQ(log.steps[1].first, "work");
  EXPECT_NE(log.steps[1].second, ui);
  EXPECT_EQ(log.steps[2], std::make_pair(std::string("end"), ui));
}

TEST(RunTask, InlineRunsEveryStepInTurnOnTheCallingThread) {
  StepLog log;
  EXPECT_EQ(RunTask(Inline(), [&] { log.Add("start"); }, [&] { log.Add("work"); }, [&] { log.Add("end"); }), nullptr);
  const std::thread::id here = std::this_thread::get_id();
  ASSERT_EQ(log.steps.size(), 3u);
  EXPECT_EQ(log.steps[0], std::make_pair(std::string("start"), here));
  EXPECT_EQ(log.steps[1], std::make_pair(std::string("work"), here));
  EXPECT_EQ(log.steps[2], std::make_pair(std::string("end"), here));
}

TEST(RunTask, WithoutConfigurationNothingRuns) {
  int runs = 0;
  // No options is not the same as an inline task: even the start and end steps are left out.
  EXPECT_EQ(RunTask(std::nullopt, [&] { ++runs; }, [&] { ++runs; }, [&] { ++runs; }), nullptr);
  EXPECT_EQ(runs, 0);
}

TEST(RunTask, EmptyStepsAreSkipped) {
  bool ended = false;
  ASSERT_NE(RunTask(Threaded(), {}, {}, [&] { ended = true; }), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return ended; }));
  EXPECT_EQ(RunTask(Inline(), {}, {}, {}), nullptr);
}

TEST(RunTask, ThreadedEndRunsOnceWhenTheWorkThrows) {
  CapturedFailures failures;
  int ends = 0;
  RunTask(Threaded(), {}, [] { throw std::runtime_error("work failed"); }, [&] { ++ends; });
  ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
  // The wait stops at the first end step. Draining lets events that are still queued run, so a
  // second end step would show in the count.
  testsupport::DrainEvents();
  EXPECT_EQ(ends, 1);
  ASSERT_EQ(failures.texts.size(), 1u) << "the escaped exception is reported, not lost";
  EXPECT_EQ(failures.texts[0], u"work failed");
}

TEST(RunTask, InlineEndRunsWhenTheWorkThrowsAndTheCallerGetsTheException) {
  int ends = 0;
  // The exception passes through RunTask to its caller, but the end step runs before it gets
  // there.
  EXPECT_THROW(RunTask(Inline(), {}, [] { throw std::runtime_error("work failed"); }, [&] { ++ends; }),
               std::runtime_error);
  EXPECT_EQ(ends, 1);
}

TEST(RunTask, StopEndsTheWorkAndTheEndStepRunsOnce) {
  std::atomic<bool> working{false};
  std::atomic<int> units{0};
  int ends = 0;
  // A raw pointer will do here: the object lives until after the end step, and the work cannot
  // finish before the stop requested below.
  TAnyThread* thread = RunTask(
      Threaded(), {},
      [&] {
        working = true;
        // Stopping is cooperative: the loop ends because the work asks for the flag, not because
        // the thread is cut off.
        while (!TaskStopRequested()) {
          ++units;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      },
      [&] { ++ends; });
  ASSERT_TRUE(WaitUntil([&] { return working.load(); }));
  EXPECT_FALSE(thread->StopRequested());
  thread->RequestStop();
  thread->RequestStop();  // a second request changes nothing
  ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
  testsupport::DrainEvents();
  EXPECT_EQ(ends, 1);
}

TEST(RunTask, StopRequestedIsFalseOutsideAThreadedTask) {
  // Starts as true, so the test also fails if the work never runs.
  bool seen = true;
  RunTask(Inline(), {}, [&] { seen = TaskStopRequested(); }, {});
  EXPECT_FALSE(seen);
  EXPECT_FALSE(TaskStopRequested());
}

TEST(RunTask, StopAfterTheWorkReturnedChangesNothing) {
  std::atomic<bool> workDone{false};
  int ends = 0;
  // The loop below sleeps instead of calling WaitUntil, so this thread handles no events and the
  // end step is still outstanding when the stop comes.
  QPointer<TAnyThread> thread = RunTask(Threaded(), {}, [&] { workDone = true; }, [&] { ++ends; });
  while (!workDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (thread) thread->RequestStop();  // the end step is queued but has not run yet
  ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
  testsupport::DrainEvents();
  EXPECT_EQ(ends, 1);
}

TEST(RunTask, MessageBoxFromTheWorkIsShownOnTheUiThreadAndHoldsTheWork) {
  testsupport::ScopedFakeMessageBoxes boxes;
  // Without a queued answer the fake gives OK, as the inline test below shows, so a No can only
  // come from here.
  boxes.fake().QueueAnswer(MB_ANSWER_NO);
  std::atomic<bool> pastTheBox{false};
  bool workWasHeld = true;
  boxes.fake().OnShow = [&](const testsupport::FakeMessageBoxService::Shown&) {
    // While the box is up the work must not go on, however long the user takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The pause gives a worker that was not held time to set pastTheBox. workWasHeld starts as
    // true, so it is the count of one call below that proves this check ran.
    workWasHeld = !pastTheBox.load();
  };
  int owner = 0;
  std::atomic<int> answer{0};
  bool ended = false;
  RunTask(
      Threaded(), {},
      [&] {
        answer = GetMessageBoxService()->Show(&owner, u"Caption", u"Go on?", 52);
        pastTheBox = true;
      },
      [&] { ended = true; });
  ASSERT_TRUE(WaitUntil([&] { return ended; }));

  const auto calls = boxes.fake().Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id()) << "boxes are shown by the user-interface thread";
  EXPECT_EQ(calls[0].owner, &owner);
  EXPECT_EQ(calls[0].text, u"Go on?");
  EXPECT_EQ(calls[0].type, 52);
  EXPECT_TRUE(workWasHeld);
  EXPECT_EQ(answer.load(), MB_ANSWER_NO);
}

TEST(RunTask, InlineMessageBoxIsShownDirectly) {
  testsupport::ScopedFakeMessageBoxes boxes;
  int answer = 0;
  // The box has to open at once: this thread is inside RunTask and is not turning its event loop.
  RunTask(Inline(), {}, [&] { answer = GetMessageBoxService()->Show(nullptr, u"", u"Done", 64); }, {});
  ASSERT_EQ(boxes.fake().Count(), 1u);
  EXPECT_EQ(boxes.fake().Calls()[0].thread, std::this_thread::get_id());
  EXPECT_EQ(answer, MB_ANSWER_OK);
}
