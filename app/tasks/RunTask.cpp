/*
 * Runs a task's steps through a new TAnyThread or in turn on the calling thread.
 */
#include "app/tasks/RunTask.h"

#include <exception>
#include <utility>

#include "app/tasks/ThreadPriority.h"

TAnyThread* RunTask(const std::optional<TaskOptions>& options, TaskStep start, TaskStep work, TaskStep end) {
  if (!options) return nullptr;
  if (options->UseThread) return new TAnyThread(options->ThreadLvl, std::move(start), std::move(work), std::move(end));

  // Held until the block below closes, so the priority is restored before the caller sees the
  // exception.
  std::exception_ptr failure;
  {
    ScopedThreadPriority priority(options->ThreadLvl);
    if (start) start();
    try {
      if (work) work();
    } catch (...) {
      failure = std::current_exception();
    }
    if (end) end();
  }
  if (failure) std::rethrow_exception(failure);
  return nullptr;
}
