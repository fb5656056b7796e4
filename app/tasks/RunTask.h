#pragma once
// Runs a task's three steps. Without options (no configuration) nothing runs and the
// result is null. Threaded: returns the TAnyThread, valid until its end step has run.
// Inline: the calling thread runs start, work and end in turn at the chosen priority
// (taken only when it can be restored) and the result is null; an exception from the
// work reaches the caller after the end step has run.
// The work reads only what the start step prepared (a snapshot of the window's and the
// configuration's choices), never widgets; what it shows goes through UiThread.h.
#include <optional>

#include "app/tasks/TAnyThread.h"
#include "sheetwork/TaskStep.h"

TAnyThread* RunTask(const std::optional<TaskOptions>& options, TaskStep start, TaskStep work, TaskStep end);
