/*
 * Brings a worker's calls to the user-interface thread by two routes. Ordinary calls are queued
 * one by one; latest-only calls wait in a mutex-guarded list with one entry per channel, which a
 * queued delivery or a direct flush empties.
 */
#include "app/tasks/UiThread.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct LatestCall {
  const void* channel;
  std::function<void()> call;
};

std::mutex latestMutex;
std::vector<LatestCall> latestCalls;  // in the order the channels first reported
bool deliveryQueued = false;

// Flag and list change under one lock, so a report arriving just afterwards queues a new delivery
// instead of waiting with none.
std::vector<LatestCall> TakeLatestCalls() {
  std::lock_guard lock(latestMutex);
  deliveryQueued = false;
  return std::exchange(latestCalls, {});
}

}  // namespace

bool IsUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

void PostToUi(std::function<void()> call) {
  if (!call) return;
  if (IsUiThread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void PostLatestToUi(const void* channel, std::function<void()> call) {
  if (!call) return;
  if (IsUiThread()) {
    call();
    return;
  }
  std::lock_guard lock(latestMutex);
  bool known = false;
  for (LatestCall& waiting : latestCalls) {
    if (waiting.channel == channel) {
      waiting.call = std::move(call);
      known = true;
      break;
    }
  }
  if (!known) latestCalls.push_back({channel, std::move(call)});
  if (!deliveryQueued) {
    deliveryQueued = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { FlushLatestUiCalls(); }, Qt::QueuedConnection);
  }
}

void FlushLatestUiCalls() {
  // The list is taken out first, so workers can keep reporting while these calls run.
  for (LatestCall& waiting : TakeLatestCalls()) waiting.call();
}
