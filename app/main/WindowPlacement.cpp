/*
 * Fits a stored window rectangle onto the present screens, centres a window and reads the stored
 * state. PlaceOnScreens settles the size first, because the position that keeps the window inside
 * depends on it.
 */
#include "app/main/WindowPlacement.h"

#include <algorithm>

namespace {

long long OverlapArea(const QRect& a, const QRect& b) {
  const QRect common = a.intersected(b);
  return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

// The start that keeps [start, start + length) inside [low, low + room) where it fits,
// else at the low edge.
int KeepInside(int start, int length, int low, int room) {
  // Also keeps the clamp's upper bound from falling below its lower one, which std::clamp does not
  // allow.
  if (length >= room) return low;
  // Start 1800 and length 800 in a room of 1920 from 0 give 1120.
  return std::clamp(start, low, low + room - length);
}

}  // namespace

QRect PlaceOnScreens(const QRect& stored, const QList<QRect>& screens, const QSize& minimum) {
  QSize size = stored.size().expandedTo(minimum);
  if (screens.isEmpty()) return QRect(stored.topLeft(), size);

  const QRect* best = &screens.front();
  long long bestArea = OverlapArea(QRect(stored.topLeft(), size), *best);
  for (const QRect& screen : screens) {
    const long long area = OverlapArea(QRect(stored.topLeft(), size), screen);
    // On a tie the earlier screen stays, and with no overlap the first one.
    if (area > bestArea) {
      best = &screen;
      bestArea = area;
    }
  }
  // The minimum comes last, so it wins over a smaller screen.
  size = size.boundedTo(best->size()).expandedTo(minimum);
  const int left = KeepInside(stored.left(), size.width(), best->left(), best->width());
  const int top = KeepInside(stored.top(), size.height(), best->top(), best->height());
  return QRect(QPoint(left, top), size);
}

QPoint CenteredOn(const QRect& monitor, const QSize& size) {
  return QPoint(monitor.left() + (monitor.width() - size.width()) / 2,
                monitor.top() + (monitor.height() - size.height()) / 2);
}

bool OpensMaximised(std::optional<int> storedState) { return storedState && *storedState == 2; }
