#include "app/program/TrayIcon.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/program/AppValues.h"
#include "app/program/QtText.h"
#include "app/tasks/UiThread.h"

namespace {

struct TrayIconData {
  QPointer<QSystemTrayIcon> icon;
  std::u16string tip;
  bool shown = false;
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
  if (!tray.icon) return false;
  tray.icon->setToolTip(ToQString(tray.tip));
  return tray.shown;
}

}  // namespace

bool TrayIconAdd(QWidget* owner, std::function<void()> onDoubleClick) {
  TrayIconData& tray = Tray();
  delete tray.icon;
  QIcon picture = owner != nullptr ? owner->windowIcon() : QIcon();
  if (picture.isNull()) picture = QApplication::windowIcon();
  tray.icon = new QSystemTrayIcon(picture, owner);
  if (onDoubleClick) {
    QObject::connect(tray.icon, &QSystemTrayIcon::activated, tray.icon,
                     [onDoubleClick](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::DoubleClick) onDoubleClick();
                     });
  }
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
    PostLatestToUi(&Tray(), [text = std::u16string(status)] { TrayIconStatusText(text); });
    return true;
  }
  return SetTip(AppTitle() + u" - " + CutText(std::u16string(status), TrayStatusLength));
}

bool TrayIconRemove() {
  TrayIconData& tray = Tray();
  const bool had = tray.icon != nullptr;
  delete tray.icon;
  tray.shown = false;
  tray.tip = AppTitle();
  return had;
}

std::u16string TrayIconTip() {
  const TrayIconData& tray = Tray();
  return tray.tip.empty() ? AppTitle() : tray.tip;
}

bool TrayIconCanRestore() {
  const TrayIconData& tray = Tray();
  return tray.icon && tray.shown && QSystemTrayIcon::isSystemTrayAvailable();
}
