/*
 * Keeps the notification-area icon, its menu and its tip in one static record reached through
 * Tray(). TrayIconAdd builds the icon and menu; tip changes from there, from TrayIconReset and
 * from TrayIconStatusText go through SetTip. Those last two may be called on a worker thread and
 * then post themselves to the user-interface thread. The other functions touch the record
 * directly, without a lock, and belong on that thread.
 */
#include "app/program/TrayIcon.h"

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/program/AppValues.h"
#include "app/program/ProgramIcon.h"
#include "app/program/QtText.h"
#include "app/tasks/UiThread.h"

namespace {

struct TrayIconData {
  // Turns null when the icon is deleted, also when its owner window takes it along, so later calls
  // can test it.
  QPointer<QSystemTrayIcon> icon;
  QPointer<QMenu> menu;
  std::u16string tip;
  bool shown = false;
  std::function<void(const std::u16string&)> watcher;
};

TrayIconData& Tray() {
  static TrayIconData data;
  return data;
}

// Cuts to `length` code units without leaving half of a surrogate pair behind.
std::u16string CutText(std::u16string text, size_t length) {
  if (text.size() <= length) return text;
  text.resize(length);
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  return text;
}

bool SetTip(std::u16string tip) {
  TrayIconData& tray = Tray();
  tray.tip = CutText(std::move(tip), TrayTipLength);
  // Told before the icon is tested, so a watcher hears of the tip even where no icon exists.
  if (tray.watcher) tray.watcher(tray.tip);
  if (!tray.icon) return false;
  tray.icon->setToolTip(ToQString(tray.tip));
  return tray.shown;
}

}  // namespace

bool TrayIconAdd(QWidget* owner, std::function<void()> onRestore, std::function<void()> onExit) {
  TrayIconData& tray = Tray();
  // A repeated call replaces the old pair. Deleting a null pointer does nothing, so the first call
  // needs no test.
  delete tray.icon;
  delete tray.menu;
  tray.icon = new QSystemTrayIcon(ProgramIcon(), owner);
  tray.icon->setObjectName(QStringLiteral("TrayIcon"));
  // The menu has no parent widget (a tray menu is a window of its own); the icon owns it.
  tray.menu = new QMenu();
  tray.menu->setObjectName(QStringLiteral("TrayMenu"));
  QObject::connect(tray.icon, &QObject::destroyed, tray.menu, &QObject::deleteLater);
  QAction* restore = tray.menu->addAction(QStringLiteral("Restore"));
  restore->setObjectName(QStringLiteral("TRAY_Restore"));
  tray.menu->addSeparator();
  QAction* exit = tray.menu->addAction(QStringLiteral("Exit"));
  exit->setObjectName(QStringLiteral("TRAY_Exit"));
  if (onRestore) {
    // With the icon as context object, the connection ends when the icon is deleted and the
    // callback no longer runs.
    QObject::connect(restore, &QAction::triggered, tray.icon, [onRestore] { onRestore(); });
    QObject::connect(tray.icon, &QSystemTrayIcon::activated, tray.icon,
                     [onRestore](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) onRestore();
                     });
  }
  if (onExit) QObject::connect(exit, &QAction::triggered, tray.icon, [onExit] { onExit(); });
  tray.icon->setContextMenu(tray.menu);
  tray.shown = QSystemTrayIcon::isSystemTrayAvailable();
  SetTip(AppTitle());
  if (tray.shown) tray.icon->show();
  return tray.shown;
}

bool TrayIconReset() {
  if (!IsUiThread()) {
    PostLatestToUi(&Tray(), [] { TrayIconReset(); });
    return true;
  }
  return SetTip(AppTitle());
}

bool TrayIconStatusText(std::u16string_view status) {
  if (!IsUiThread()) {
    // The text is copied because the caller's view may be gone when the posted call runs. The
    // result true means handed over, not shown.
    PostLatestToUi(&Tray(), [text = std::u16string(status)] { TrayIconStatusText(text); });
    return true;
  }
  // SetTip cuts the joined text again, to TrayTipLength, so a long status loses its end.
  return SetTip(AppTitle() + u" - " + CutText(std::u16string(status), TrayStatusLength));
}

bool TrayIconRemove() {
  TrayIconData& tray = Tray();
  const bool had = tray.icon != nullptr;
  delete tray.icon;
  delete tray.menu;
  tray.shown = false;
  tray.tip = AppTitle();
  return had;
}

std::u16string TrayIconTip() {
  const TrayIconData& tray = Tray();
  return tray.tip.empty() ? AppTitle() : tray.tip;
}

void TrayIconWatchTip(std::function<void(const std::u16string&)> watcher) { Tray().watcher = std::move(watcher); }

bool TrayIconCanRestore() {
  const TrayIconData& tray = Tray();
  // `shown` was settled when the icon was added; the desktop is asked again because its
  // notification area can go away later.
  return tray.icon && tray.shown && QSystemTrayIcon::isSystemTrayAvailable();
}
