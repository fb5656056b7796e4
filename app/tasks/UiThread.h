#pragma once
// Hands calls from a task's work to the user-interface thread. On that thread (and
// before the application object exists) every call runs at once, so inline tasks and
// tests without an event loop behave the same as threaded ones.
#include <functional>
#include <type_traits>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

bool IsUiThread();

// Queued in order; the caller does not wait.
void PostToUi(std::function<void()> call);

// Only the latest call per channel is kept until the user-interface thread gets to it,
// so a fast worker cannot flood the event loop with progress reports.
void PostLatestToUi(const void* channel, std::function<void()> call);

// Runs the waiting latest calls now (user-interface thread only); a task's end step
// calls it first so that the final progress is always shown.
void FlushLatestUiCalls();

// Runs `call` on the user-interface thread and waits for its result.
template <class F>
auto CallOnUi(F&& call) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  if (IsUiThread()) return call();
  if constexpr (std::is_void_v<R>) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&call] { call(); }, Qt::BlockingQueuedConnection);
  } else {
    R result{};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&call, &result] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}
