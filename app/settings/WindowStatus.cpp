/*
 * Moves the main window's placement and the grid's column shares between optional members and the
 * settings store. Reading limits the place and size, drops an unknown state and takes the shares
 * as one group. Writing skips absent members, so an entry without a value here is left untouched
 * in the store.
 */
#include "app/settings/WindowStatus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/settings/TMyRegistry.h"
#include "platform/Format.h"

namespace {
// Far beyond any screen, yet small enough that adding a place and a size cannot overflow.
constexpr int MaxPlace = 1 << 20;
// Absent stays absent. With low 0 a stored -5 becomes 0; with low -MaxPlace it stays -5.
std::optional<int> Clamped(std::optional<int> value, int low) {
  if (value) *value = std::clamp(*value, low, MaxPlace);
  return value;
}
std::u16string ShareName(int column) { return Format(u"GProp%d", column); }
}  // namespace

void WindowStatus::Read(const TMyRegistry& store) {
  Left = Clamped(store.ReadInteger(u"iLeft"), -MaxPlace);
  Top = Clamped(store.ReadInteger(u"iTop"), -MaxPlace);
  Width = Clamped(store.ReadInteger(u"iWidth"), 0);
  Height = Clamped(store.ReadInteger(u"iHeight"), 0);
  WindowState = store.ReadInteger(u"iStat");
  if (WindowState && (*WindowState < Normal || *WindowState > Maximised)) WindowState.reset();

  const std::optional<int> slack = store.ReadInteger(u"GPropDif");
  // Filled aside and assigned only after the last share has passed, so an early return never
  // leaves a half-read set in Columns.
  ColumnProportions columns;
  for (int column = 0; column < ColumnCount; ++column) {
    const std::optional<double> share = store.ReadFloat(ShareName(column));
    // The negated comparison also rejects NaN, which a plain test for 0 or less would let through.
    if (!share || !(*share > 0.0) || !std::isfinite(*share)) return;  // the designed shares stay
    columns.Shares[static_cast<size_t>(column)] = *share;
  }
  // A missing slack does not discard good shares; it counts as 0.
  columns.Slack = slack.value_or(0);
  Columns = columns;
}

void WindowStatus::Write(TMyRegistry& store) const {
  if (Left) store.TryWriteInteger(u"iLeft", *Left);
  if (Top) store.TryWriteInteger(u"iTop", *Top);
  if (Width) store.TryWriteInteger(u"iWidth", *Width);
  if (Height) store.TryWriteInteger(u"iHeight", *Height);
  if (WindowState) store.TryWriteInteger(u"iStat", *WindowState);
  if (!Columns) return;
  store.TryWriteInteger(u"GPropDif", Columns->Slack);
  for (int column = 0; column < ColumnCount; ++column)
    store.TryWriteFloat(ShareName(column), Columns->Shares[static_cast<size_t>(column)]);
}

bool LoadWindowStatus(WindowStatus& status) { return ReadSettingsPass(u"Main\\Status", status); }

bool SaveWindowStatus(const WindowStatus& status) { return WriteSettingsPass(u"Main\\Status", status); }
