#pragma once
// A few worker threads that run the audio layer's jobs (track cuts, and the work a cut hands
// on) in the order they are submitted. Every job is called with a stop token: the
// executor's stop reaches every job, running or waiting, and a job can be stopped alone.
// A job waited for before a thread took it is run by the thread that waits, so a job that
// waits for a job it submitted never holds a thread that job needs. The threads are made
// with the executor, on the thread that makes it, and so take that thread's priority.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class Audio_Executor {
  struct Job;

public:
  using Work = std::function<void(std::stop_token)>;

  // A submitted job, for the one who submitted it; empty when default-made.
  class Handle {
  public:
    Handle() = default;
    explicit operator bool() const { return State != nullptr; }
    // The job has ended (also when it threw).
    bool Done() const;
    // Returns once the job has ended; runs it on this thread when no worker has taken it
    // yet. Passes on what the job threw. The executor must still exist unless Done.
    void Wait() const;
    // Stops this job alone: its token is stopped, before or while it runs.
    void RequestStop() const;

  private:
    friend class Audio_Executor;
    Handle(Audio_Executor* owner, std::shared_ptr<Job> state) : Owner(owner), State(std::move(state)) {}
    Audio_Executor* Owner = nullptr;
    std::shared_ptr<Job> State;
  };

  // At least one thread; throws when the system gives none.
  explicit Audio_Executor(int threads);
  // Stops every job and runs the jobs still waiting (stopped) before the threads end, so
  // every job submitted ends and releases what it holds.
  ~Audio_Executor();
  Audio_Executor(const Audio_Executor&) = delete;
  Audio_Executor& operator=(const Audio_Executor&) = delete;

  Handle Submit(Work work);
  int Threads() const { return static_cast<int>(Workers.size()); }

  // The one stop of every job, running or waiting, and of those submitted later.
  void RequestStop();
  bool StopRequested() const { return Stop.stop_requested(); }
  std::stop_token StopToken() const { return Stop.get_token(); }

  // Called by a job that has progressed: wakes WaitForChange.
  void NoteChange();
  // Returns once a job has noted a change or ended, or a stop was asked for, since the
  // last return. The caller waits only while jobs run or wait that will note or end.
  void WaitForChange();

private:
  enum class Phase { Waiting, Running, Ended };
  // The job's own stop, which the executor's stop triggers.
  struct StopJob {
    std::stop_source Source;
    void operator()() const { Source.request_stop(); }
  };
  struct Job {
    explicit Job(Work work, const std::stop_token& all)
        : Run(std::move(work)), Own{std::stop_source()}, Follows(all, StopJob{Own.Source}) {}
    Work Run;
    StopJob Own;
    std::stop_callback<StopJob> Follows;
    Phase At = Phase::Waiting;   // under the executor's lock
    std::atomic<bool> Over{false};  // At is Ended; Thrown is set before
    std::exception_ptr Thrown;
  };

  void Serve(const std::stop_token& closing);
  // Runs a job taken from Waiting, on the calling thread, and tells its end.
  void RunJob(Job& job);

  std::stop_source Stop;
  mutable std::mutex Lock;
  std::condition_variable_any WorkReady;
  std::condition_variable Ended;
  std::condition_variable Change;
  std::deque<std::shared_ptr<Job>> Queue;
  uint64_t Changes = 0;
  uint64_t Seen = 0;
  std::vector<std::jthread> Workers;  // last: they end before the rest goes
};
