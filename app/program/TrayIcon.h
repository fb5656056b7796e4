#pragma once
// The one notification-area icon of the program. Its tip is AppTitle, or while a task
// runs with the window hidden AppTitle, " - " and the task's progress text, at most 127
// characters. The tip is kept even where the desktop has no notification area, so the
// program behaves (and can be tested) the same there.
#include <functional>
#include <string>
#include <string_view>

#include "platform/Format.h"

class QWidget;

constexpr size_t TrayTipLength = 127;
constexpr size_t TrayStatusLength = 1023;

// Adds the program's icon for the owner window with AppTitle as tip. `onRestore` runs
// when the user clicks or double-clicks it and from its menu's "Restore", `onExit` from
// the menu's "Exit". False when there is no notification area to show it in.
bool TrayIconAdd(QWidget* owner, std::function<void()> onRestore = {}, std::function<void()> onExit = {});
// The tip back to AppTitle.
bool TrayIconReset();
// The tip AppTitle + " - " + status (the status cut to 1023 characters). A call from a
// task's worker is handed to the user-interface thread, the latest one winning.
bool TrayIconStatusText(std::u16string_view status);
bool TrayIconRemove();
// The tip as it stands.
std::u16string TrayIconTip();
// `watcher` sees every new tip (none: stop watching). The notification area tells no
// one, so this is how a tip that lasts only while a task runs can be followed.
void TrayIconWatchTip(std::function<void(const std::u16string&)> watcher);
// True only while the icon shows in a notification area: without one nothing could
// bring a hidden window back, so minimising must not hide the window there.
bool TrayIconCanRestore();

// Formats a status with one of the program's fixed progress formats, never stored text.
template <class... A>
bool TrayIconStatus(std::u16string_view format, const A&... args) {
  if (format.empty()) return TrayIconReset();
  return TrayIconStatusText(Format(format, args...));
}
