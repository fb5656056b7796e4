// The audio layer's executor: jobs run in submit order, every job sees the one stop, a job
// can be stopped alone, a waiter runs a job no thread has taken (so nested jobs never
// deadlock), and the loop's wait for a change needs no timeout.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "audio/Audio_Executor.h"

namespace {

// Blocks the calling job until its token is stopped.
void UntilStopped(const std::stop_token& token) {
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock<std::mutex> lock(m);
  cv.wait(lock, token, [] { return false; });
}

TEST(Executor, RunsEveryJobOnceInSubmitOrder) {
  for (const int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    Audio_Executor executor(threads);
    EXPECT_EQ(executor.Threads(), threads);
    std::mutex m;
    std::vector<int> begun;
    std::vector<std::atomic<int>> runs(200);
    std::vector<Audio_Executor::Handle> handles;
    for (int j = 0; j < 200; ++j) {
      handles.push_back(executor.Submit([&, j](const std::stop_token&) {
        {
          const std::lock_guard<std::mutex> guard(m);
          begun.push_back(j);
        }
        ++runs[static_cast<size_t>(j)];
      }));
    }
    for (const auto& handle : handles) handle.Wait();
    for (const auto& handle : handles) EXPECT_TRUE(handle.Done());
    for (const auto& count : runs) EXPECT_EQ(count.load(), 1);
    // One thread takes them in the submit order itself.
    if (threads == 1) {
      for (size_t j = 0; j < begun.size(); ++j) EXPECT_EQ(begun[j], static_cast<int>(j));
    }
  }
}

TEST(Executor, StopsReachJobsRunningAndWaiting) {
  struct Case {
    const char* Name;
    bool Alone;  // the first job's handle stops it, not the executor
  };
  for (const Case& c : {Case{"the executor's stop", false}, Case{"a handle's own stop", true}}) {
    SCOPED_TRACE(c.Name);
    Audio_Executor executor(2);
    std::latch running(2);
    std::atomic<int> stoppedSeen{0};
    // Two jobs hold both threads until stopped; three wait behind them.
    auto blocker = [&](const std::stop_token& token) {
      running.count_down();
      UntilStopped(token);
      ++stoppedSeen;
    };
    const auto first = executor.Submit(blocker);
    const auto second = executor.Submit(blocker);
    std::vector<Audio_Executor::Handle> waiting;
    std::atomic<int> waitingStopped{0};
    for (int j = 0; j < 3; ++j)
      waiting.push_back(executor.Submit([&](const std::stop_token& token) { waitingStopped += token.stop_requested(); }));
    running.wait();
    if (c.Alone) {
      first.RequestStop();
      first.Wait();
      // The other job and the ones waiting go on unstopped; the executor's stop then
      // reaches the one still running.
      for (const auto& handle : waiting) handle.Wait();
      EXPECT_EQ(stoppedSeen.load(), 1);
      EXPECT_EQ(waitingStopped.load(), 0);
      EXPECT_FALSE(second.Done());
      executor.RequestStop();
    } else {
      executor.RequestStop();
      for (const auto& handle : waiting) handle.Wait();
      EXPECT_EQ(waitingStopped.load(), 3);
    }
    first.Wait();
    second.Wait();
    EXPECT_EQ(stoppedSeen.load(), 2);
    EXPECT_TRUE(executor.StopRequested());
    // A job submitted after the stop begins stopped.
    bool late = false;
    executor.Submit([&](const std::stop_token& token) { late = token.stop_requested(); }).Wait();
    EXPECT_TRUE(late);
  }
}

TEST(Executor, AHandleStoppedBeforeItsJobBeginsLeavesTheOthers) {
  Audio_Executor executor(1);
  std::latch release(1);
  const auto hold = executor.Submit([&](const std::stop_token&) { release.wait(); });
  bool stoppedSeen = false;
  bool otherStopped = true;
  const auto stopped = executor.Submit([&](const std::stop_token& token) { stoppedSeen = token.stop_requested(); });
  const auto other = executor.Submit([&](const std::stop_token& token) { otherStopped = token.stop_requested(); });
  stopped.RequestStop();
  release.count_down();
  stopped.Wait();
  other.Wait();
  EXPECT_TRUE(stoppedSeen);
  EXPECT_FALSE(otherStopped);
  EXPECT_FALSE(executor.StopRequested());
}

TEST(Executor, AWaiterRunsAJobNoThreadHasTaken) {
  // Jobs that wait for jobs they submit, deeper than there are threads: each waiter runs
  // its nested job itself when no thread is free for it.
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    Audio_Executor executor(threads);
    std::atomic<int> deepest{0};
    std::function<void(int)> nest = [&](int depth) {
      if (depth == 6) {
        ++deepest;
        return;
      }
      executor.Submit([&, depth](const std::stop_token&) { nest(depth + 1); }).Wait();
    };
    std::vector<Audio_Executor::Handle> tops;
    for (int t = 0; t < 4; ++t) tops.push_back(executor.Submit([&](const std::stop_token&) { nest(1); }));
    for (const auto& top : tops) top.Wait();
    EXPECT_EQ(deepest.load(), 4);
  }
  // A job waited for by a thread outside the executor while every worker is busy runs on
  // that thread.
  Audio_Executor executor(1);
  std::latch release(1);
  const auto hold = executor.Submit([&](const std::stop_token&) { release.wait(); });
  std::thread::id ranOn;
  executor.Submit([&](const std::stop_token&) { ranOn = std::this_thread::get_id(); }).Wait();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  release.count_down();
  hold.Wait();
}

TEST(Executor, WaitForChangeWakesOnANoteAnEndAndAStop) {
  Audio_Executor executor(2);
  std::latch noted(1);
  std::latch release(1);
  const auto job = executor.Submit([&](const std::stop_token&) {
    executor.NoteChange();
    noted.count_down();
    release.wait();
  });
  noted.wait();
  executor.WaitForChange();  // the note
  EXPECT_FALSE(job.Done());
  release.count_down();
  while (!job.Done()) executor.WaitForChange();  // the end
  const auto blocked = executor.Submit(UntilStopped);
  std::thread asker([&] { executor.RequestStop(); });
  executor.WaitForChange();  // the stop, or the end it brings
  asker.join();
  blocked.Wait();
}

TEST(Executor, WaitPassesOnWhatTheJobThrew) {
  Audio_Executor executor(2);
  const auto failing = executor.Submit([](const std::stop_token&) { throw std::runtime_error("no space"); });
  EXPECT_THROW(failing.Wait(), std::runtime_error);
  EXPECT_THROW(failing.Wait(), std::runtime_error);
  // The thread goes on with the next job.
  bool ran = false;
  executor.Submit([&](const std::stop_token&) { ran = true; }).Wait();
  EXPECT_TRUE(ran);
}

TEST(Executor, EndingRunsTheWaitingJobsStopped) {
  std::atomic<int> ranStopped{0};
  std::vector<Audio_Executor::Handle> handles;
  {
    Audio_Executor executor(1);
    std::latch running(1);
    handles.push_back(executor.Submit([&](const std::stop_token& token) {
      running.count_down();
      UntilStopped(token);
      ranStopped += token.stop_requested();
    }));
    for (int j = 0; j < 4; ++j)
      handles.push_back(executor.Submit([&](const std::stop_token& token) { ranStopped += token.stop_requested(); }));
    running.wait();
  }
  EXPECT_EQ(ranStopped.load(), 5);
  for (const auto& handle : handles) EXPECT_TRUE(handle.Done());
}

TEST(Executor, ThreadsTakeThePriorityOfTheThreadThatMadeIt) {
  // A thread may lower its own priority (raise its nice value) without privileges.
  std::optional<int> maker;
  std::optional<int> worker;
  std::thread([&] {
    const int tid = static_cast<int>(gettid());
    const int lowered = std::min(19, getpriority(PRIO_PROCESS, tid) + 3);
    if (setpriority(PRIO_PROCESS, tid, lowered) != 0) return;
    maker = getpriority(PRIO_PROCESS, tid);
    Audio_Executor executor(2);
    // Waited for by a latch, not by its handle, so that a worker runs it.
    std::latch ran(1);
    const auto job = executor.Submit([&](const std::stop_token&) {
      worker = getpriority(PRIO_PROCESS, static_cast<int>(gettid()));
      ran.count_down();
    });
    ran.wait();
    job.Wait();
  }).join();
  if (!maker) GTEST_SKIP() << "the test thread's priority could not be lowered";
  ASSERT_TRUE(worker);
  EXPECT_EQ(*worker, *maker);
}

}  // namespace
