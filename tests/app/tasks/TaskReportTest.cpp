// Reports from the work reach the user-interface thread: in order, the latest progress
// winning, and all of them before the end step.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/tasks/RunTask.h"
#include "app/tasks/UiThread.h"
#include "tests/app/fakes/EventLoop.h"

using testsupport::WaitUntil;

// Checks the order and the number of calls that a worker hands to the user-interface thread.
// PostToUi delivers the calls in the order they were posted, PostLatestToUi lets a newer call
// replace a waiting one with the same key address, and CallOnUi holds the worker until the result
// is there. The posted lambdas write plain locals, which works because they run on the test's own
// thread while WaitUntil turns the event loop.
TEST(TaskReports, ProgressIsCoalescedAndTheLastValueIsShownBeforeTheEnd) {
  constexpr int Reports = 100000;
  int shownProgress = -1;
  int applied = 0;
  int progressAtEnd = -1;
  bool ended = false;
  RunTask(
      TaskOptions{true, 3}, {},
      [&] {
        // The user-interface thread is not looking while this runs.
        for (int i = 1; i <= Reports; ++i) PostLatestToUi(&shownProgress, [&, i] {
          shownProgress = i;
          ++applied;
        });
      },
      [&] {
        progressAtEnd = shownProgress;
        ended = true;
      });
  ASSERT_TRUE(WaitUntil([&] { return ended; }));
  EXPECT_EQ(progressAtEnd, Reports);
  // How many reports are merged depends on timing, so the test sets a bound: fewer than 10000
  // calls for 100000 reports.
  EXPECT_LT(applied, Reports / 10) << "a fast worker must not put one event per report into the loop";
}

TEST(TaskReports, PostedCallsArriveInOrderBeforeTheEnd) {
  std::vector<int> lines;
  size_t linesAtEnd = 0;
  bool ended = false;
  RunTask(
      TaskOptions{true, 3}, {},
      [&] {
        for (int i = 0; i < 500; ++i) PostToUi([&, i] { lines.push_back(i); });
      },
      [&] {
        linesAtEnd = lines.size();
        ended = true;
      });
  ASSERT_TRUE(WaitUntil([&] { return ended; }));
  ASSERT_EQ(linesAtEnd, 500u);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(lines[static_cast<size_t>(i)], i);
}

TEST(TaskReports, SeparateChannelsKeepTheirOwnLatestValue) {
  int bar = 0;
  int total = 0;
  std::thread worker([&] {
    for (int i = 1; i <= 1000; ++i) {
      // The address is the key of the channel. With one shared key a total report could replace
      // the last bar report, and bar would not reach 1000.
      PostLatestToUi(&bar, [&, i] { bar = i; });
      PostLatestToUi(&total, [&, i] { total = 2 * i; });
    }
  });
  // Joining first is possible here because posting does not wait for this thread.
  worker.join();
  ASSERT_TRUE(WaitUntil([&] { return bar == 1000 && total == 2000; }));
}

TEST(TaskReports, OnTheUiThreadCallsRunAtOnce) {
  int value = 0;
  PostToUi([&] { value = 1; });
  EXPECT_EQ(value, 1);
  PostLatestToUi(&value, [&] { value = 2; });
  EXPECT_EQ(value, 2);
  EXPECT_EQ(CallOnUi([] { return 7; }), 7);
}

TEST(TaskReports, CallOnUiFromAWorkerWaitsForTheResult) {
  std::atomic<int> result{0};
  std::thread::id ranOn;
  std::thread worker([&] {
    result = CallOnUi([&] {
      ranOn = std::this_thread::get_id();
      return 42;
    });
  });
  // The loop must turn before the join: the worker is blocked in CallOnUi until this thread runs
  // the call, so joining first would hang both.
  ASSERT_TRUE(WaitUntil([&] { return result.load() == 42; }));
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}
