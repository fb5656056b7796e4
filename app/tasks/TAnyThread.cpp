/*
 * Carries a task to a worker and back. The constructor runs the start step and launches the
 * worker, run keeps what the work throws, and OnWorkReturned shows the last progress, runs the end
 * step, reports failures and schedules deletion.
 */
#include "app/tasks/TAnyThread.h"

#include <utility>

#include "app/program/UnhandledException.h"
#include "app/tasks/ThreadPriority.h"
#include "app/tasks/UiThread.h"

TAnyThread::TAnyThread(int priorityIndex, TaskStep start, TaskStep work, TaskStep end)
    : priorityIndex_(priorityIndex), work_(std::move(work)), end_(std::move(end)) {
  // This object lives in the creating thread, so the signal from the worker arrives
  // queued, behind every report the work handed over before it returned.
  connect(this, &QThread::finished, this, &TAnyThread::OnWorkReturned);
  // Runs before the launch, so the work finds everything it prepared; if it throws, no worker is
  // started.
  if (start) start();
  QThread::start();
}

TAnyThread::~TAnyThread() {
  RequestStop();
  wait();
}

void TAnyThread::RequestStop() { stop_.store(true); }

bool TAnyThread::StopRequested() const { return stop_.load(); }

TAnyThread* TAnyThread::Current() { return qobject_cast<TAnyThread*>(QThread::currentThread()); }

void TAnyThread::run() {
  ApplyPriorityToWorker(priorityIndex_);
  try {
    if (work_) work_();
  } catch (...) {
    workFailure_ = std::current_exception();
  }
}

void TAnyThread::OnWorkReturned() {
  if (ended_) return;
  ended_ = true;
  // Qt emits finished shortly before the thread has really ended; the object must not be deleted
  // until it has.
  wait();
  FlushLatestUiCalls();
  try {
    if (end_) end_();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
  ReportUnhandledException(std::exchange(workFailure_, nullptr));
  deleteLater();
}

bool TaskStopRequested() {
  const TAnyThread* task = TAnyThread::Current();
  return task != nullptr && task->StopRequested();
}
