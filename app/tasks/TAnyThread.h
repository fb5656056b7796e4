#pragma once
// A task running on a worker thread: the start step runs at once in the creating
// (user-interface) thread, the work on the worker at the chosen priority, and the end
// step back on the user-interface thread exactly once, also when the work threw. The
// object deletes itself after the end step.
#include <atomic>
#include <exception>

#include <QThread>

#include "sheetwork/TaskStep.h"

class TAnyThread : public QThread {
  Q_OBJECT

public:
  TAnyThread(int priorityIndex, TaskStep start, TaskStep work, TaskStep end);
  ~TAnyThread() override;

  // From the user-interface thread, at any time while the task runs; repeats do nothing.
  void RequestStop();
  // Read by the work at its check points.
  bool StopRequested() const;

  // The task whose work runs on the calling thread; null on any other thread.
  static TAnyThread* Current();

protected:
  void run() override;

private:
  void OnWorkReturned();

  int priorityIndex_;
  TaskStep work_;
  TaskStep end_;
  std::exception_ptr workFailure_;
  std::atomic<bool> stop_{false};
  bool ended_ = false;
};

// For the work: whether a stop of the task running on this thread was requested
// (always false for an inline task, which cannot be stopped).
bool TaskStopRequested();
