#pragma once
// A few worker threads that run track cuts (Audio_TrackCut) as they are handed over, in
// that order, while the split loop waits for them one by one. The threads take the
// priority of the thread that made the pool.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/Audio_ThreadBudget.h"

class Audio_TrackCut;

class Audio_TrackPool {
public:
  // At most this many threads (see Audio_ThreadBudget.h).
  static constexpr int MaxThreads = audiothreads::MaxSplitThreads;

  explicit Audio_TrackPool(int threads);
  // Stops every cut and waits for the threads; cuts not yet begun are not run.
  ~Audio_TrackPool();
  Audio_TrackPool(const Audio_TrackPool&) = delete;
  Audio_TrackPool& operator=(const Audio_TrackPool&) = delete;

  // The cut stays the caller's; it must outlive the pool or be Done.
  void Submit(Audio_TrackCut* cut);
  // Takes a cut that is done and placed; a thread ends it (closes what it holds, removes
  // what is left of its temporary output) when no cut waits, at the latest before the pool
  // is gone: removing a folder can wait for the disk, and the loop places the next track
  // meanwhile.
  void Dispose(std::unique_ptr<Audio_TrackCut> cut);
  // Every cut running or waiting ends as stopped.
  void Stop();
  // Returns when a cut has reported progress or finished since the last call, or after the
  // timeout.
  void WaitForChange(std::chrono::milliseconds timeout);

private:
  void Work();
  void Changed();

  std::mutex Lock;
  std::condition_variable WorkReady;
  std::condition_variable Change;
  std::deque<Audio_TrackCut*> Queue;
  std::deque<std::unique_ptr<Audio_TrackCut>> Disposals;
  bool Closing = false;
  uint64_t Changes = 0;
  uint64_t Seen = 0;
  std::atomic<bool> Stopping{false};
  std::vector<std::thread> Threads;
};
