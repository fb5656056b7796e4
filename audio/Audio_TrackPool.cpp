/*
 * Runs cuts on worker threads that share two queues under one lock: Submit and Dispose fill them,
 * Work empties them. Progress comes back through a counter that Changed raises and WaitForChange
 * compares with the value it saw last, so a change made between two waits is not missed.
 */
#include "audio/Audio_TrackPool.h"

#include <algorithm>

#include "audio/Audio_TrackCut.h"

Audio_TrackPool::Audio_TrackPool(int threads) {
  const int count = std::clamp(threads, 1, MaxThreads);
  Threads.reserve(static_cast<size_t>(count));
  try {
    // Threads is the last member declared, so the lock, queues and flags a new worker uses already
    // exist.
    for (int t = 0; t < count; ++t) Threads.emplace_back([this] { Work(); });
  } catch (...) {
    // A thread the system refused: the ones made so far do the work.
    if (Threads.empty()) throw;
  }
}

Audio_TrackPool::~Audio_TrackPool() {
  Stop();
  {
    const std::lock_guard<std::mutex> guard(Lock);
    // Set under the lock, or a worker between its test and its sleep could miss the wake-up and
    // join would hang.
    Closing = true;
  }
  WorkReady.notify_all();
  for (std::thread& thread : Threads) thread.join();
}

void Audio_TrackPool::Submit(Audio_TrackCut* cut) {
  {
    const std::lock_guard<std::mutex> guard(Lock);
    Queue.push_back(cut);
  }
  WorkReady.notify_one();
}

void Audio_TrackPool::Stop() { Stopping.store(true); }

void Audio_TrackPool::WaitForChange(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(Lock);
  // Several changes count as one: with Changes 5 and Seen 3 it returns at once, and Seen becomes
  // 5.
  Change.wait_for(lock, timeout, [this] { return Changes != Seen; });
  Seen = Changes;
}

void Audio_TrackPool::Changed() {
  {
    const std::lock_guard<std::mutex> guard(Lock);
    ++Changes;
  }
  Change.notify_all();
}

void Audio_TrackPool::Dispose(std::unique_ptr<Audio_TrackCut> cut) {
  {
    const std::lock_guard<std::mutex> guard(Lock);
    Disposals.push_back(std::move(cut));
  }
  WorkReady.notify_one();
}

void Audio_TrackPool::Work() {
  for (;;) {
    Audio_TrackCut* cut = nullptr;
    std::unique_ptr<Audio_TrackCut> disposed;
    {
      std::unique_lock<std::mutex> lock(Lock);
      WorkReady.wait(lock, [this] { return Closing || !Queue.empty() || !Disposals.empty(); });
      // Cuts first, while the pool runs; what is handed over to be ended is ended even when
      // it closes.
      if (!Closing && !Queue.empty()) {
        cut = Queue.front();
        Queue.pop_front();
      } else if (!Disposals.empty()) {
        disposed = std::move(Disposals.front());
        Disposals.pop_front();
      } else {
        // Reached only when closing with no disposals left; cuts still queued stay unrun.
        return;
      }
    }
    // Runs outside the lock, because the callback takes the same non-recursive mutex in Changed.
    if (cut) cut->Run(Stopping, [this] { Changed(); });
    disposed.reset();
  }
}
