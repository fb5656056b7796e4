#pragma once
// Where the main window opens: the stored place is kept on the screens that exist now
// (a screen may have gone since the last run) and at least at the window's minimum size.
#include <optional>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The stored rectangle moved and, when it is too large, shrunk so that it lies on the
// available area of the screen it overlaps most (the first screen when it overlaps none);
// never below `minimum`, which wins over a screen smaller than it. Without screens the
// rectangle only grows to the minimum.
QRect PlaceOnScreens(const QRect& stored, const QList<QRect>& screens, const QSize& minimum);

// The top-left corner that centres a window of `size` on `monitor` (integer halves).
QPoint CenteredOn(const QRect& monitor, const QSize& size);

// The state a stored "iStat" opens in: 2 maximised; 0, 1 (minimised, which would start
// the program hidden) and anything else normal.
bool OpensMaximised(std::optional<int> storedState);
