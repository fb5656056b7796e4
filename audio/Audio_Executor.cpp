/*
 * Runs submitted jobs on worker threads, with one mutex guarding the queue, each job's phase and
 * the change counters. A job leaves Waiting under that lock, so exactly one thread runs it: a
 * worker in Serve or the thread that calls Wait on its handle. Both go through RunJob, which
 * stores what was thrown, marks the end and wakes the waiters.
 */
#include "audio/Audio_Executor.h"

#include <algorithm>

Audio_Executor::Audio_Executor(int threads) {
  const int count = std::max(1, threads);
  Workers.reserve(static_cast<size_t>(count));
  try {
    for (int t = 0; t < count; ++t) Workers.emplace_back([this](const std::stop_token& closing) { Serve(closing); });
  } catch (...) {
    // A thread the system refused: the ones made so far do the work.
    if (Workers.empty()) throw;
  }
}

// The stop comes first, so that jobs still queued see a stopped token when the workers drain them;
// clearing the vector then joins the threads.
Audio_Executor::~Audio_Executor() {
  RequestStop();
  for (std::jthread& worker : Workers) worker.request_stop();
  Workers.clear();
}

Audio_Executor::Handle Audio_Executor::Submit(Work work) {
  auto job = std::make_shared<Job>(std::move(work), Stop.get_token());
  {
    const std::lock_guard<std::mutex> guard(Lock);
    Queue.push_back(job);
  }
  WorkReady.notify_one();
  return Handle(this, std::move(job));
}

void Audio_Executor::RequestStop() {
  Stop.request_stop();
  {
    const std::lock_guard<std::mutex> guard(Lock);
    // Counted under the lock, so that a waiter cannot miss it between testing the count and
    // falling asleep.
    ++Changes;
  }
  Change.notify_all();
}

void Audio_Executor::NoteChange() {
  {
    const std::lock_guard<std::mutex> guard(Lock);
    ++Changes;
  }
  Change.notify_all();
}

// Changes that arrive before the call are not lost, and several count as one: with Seen at 3 and
// Changes at 5 it returns at once and sets Seen to 5.
void Audio_Executor::WaitForChange() {
  std::unique_lock<std::mutex> lock(Lock);
  Change.wait(lock, [this] { return Changes != Seen; });
  Seen = Changes;
}

void Audio_Executor::Serve(const std::stop_token& closing) {
  std::unique_lock<std::mutex> lock(Lock);
  // Once closing, the jobs still waiting are run (stopped) before the thread ends.
  while (WorkReady.wait(lock, closing, [this] { return !Queue.empty(); })) {
    const std::shared_ptr<Job> job = std::move(Queue.front());
    Queue.pop_front();
    if (job->At != Phase::Waiting) continue;  // a waiter took it
    job->At = Phase::Running;
    // The job runs unlocked because it may itself submit, wait or note a change, which all take
    // this lock.
    lock.unlock();
    RunJob(*job);
    lock.lock();
  }
}

void Audio_Executor::RunJob(Job& job) {
  try {
    job.Run(job.Own.Source.get_token());
  } catch (...) {
    job.Thrown = std::current_exception();
  }
  // What the job holds goes now, not when the last handle does.
  job.Run = nullptr;
  {
    const std::lock_guard<std::mutex> guard(Lock);
    job.At = Phase::Ended;
    // Set after Thrown, so a Wait that sees Over may read Thrown without the lock.
    job.Over.store(true);
    ++Changes;
  }
  Ended.notify_all();
  Change.notify_all();
}

bool Audio_Executor::Handle::Done() const { return State && State->Over.load(); }

void Audio_Executor::Handle::Wait() const {
  if (!State) return;
  if (!State->Over.load()) {
    std::unique_lock<std::mutex> lock(Owner->Lock);
    if (State->At == Phase::Waiting) {
      State->At = Phase::Running;
      lock.unlock();
      Owner->RunJob(*State);
    } else {
      Owner->Ended.wait(lock, [this] { return State->At == Phase::Ended; });
    }
  }
  if (State->Thrown) std::rethrow_exception(State->Thrown);
}

void Audio_Executor::Handle::RequestStop() const {
  if (State) State->Own.Source.request_stop();
}
