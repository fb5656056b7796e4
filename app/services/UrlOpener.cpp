/*
 * Checks an address, opens it through the installed opener and shows a message box when either
 * step fails. The string form of OpenUrl filters the scheme with OpenableUrl, then calls the QUrl
 * form, which runs the opener.
 */
#include "app/services/UrlOpener.h"

#include "app/program/AppValues.h"
#include "app/program/QtText.h"
#include "app/services/ServiceSlot.h"
#include "platform/MessageBoxService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QString>
#include <QWidget>

namespace {

class DesktopUrlOpener : public UrlOpener {
public:
  bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

ServiceSlot<UrlOpener> installedOpener;

}  // namespace

UrlOpener& GetUrlOpener() {
  static DesktopUrlOpener desktop;
  return installedOpener.Get(desktop);
}

void SetUrlOpener(UrlOpener* opener) { installedOpener.Set(opener); }

QUrl OpenableUrl(const std::u16string& address) {
  const QString text = ToQString(address).trimmed();
  // Strict parsing rejects a malformed address, where Qt's tolerant mode would try to repair it.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  // A mail link has no host, so its path is checked instead: "mailto:" alone is refused.
  if (scheme == u"mailto") return url.path().isEmpty() ? QUrl() : url;
  if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) return url;
  return {};
}

namespace {

void TellNotOpened(const QString& address) {
  MessageBoxService* boxes = GetMessageBoxService();
  // Without a message box service the caller's false is the only sign of the failure.
  if (boxes == nullptr) return;
  boxes->Show(QApplication::activeWindow(), AppTitle(),
              u"This address could not be opened: no web browser or mail program could be started.\n\n" +
                  FromQString(address) + u"\n\nYou can copy the address from here.",
              MB_ICONWARNING);
}

}  // namespace

bool OpenUrl(const QUrl& url) {
  if (url.isValid() && GetUrlOpener().Open(url)) return true;
  TellNotOpened(url.toString());
  return false;
}

bool OpenUrl(const std::u16string& address) {
  const QString text = ToQString(address).trimmed();
  if (text.isEmpty()) return false;
  const QUrl url = OpenableUrl(address);
  if (!url.isValid()) {
    // Shows the trimmed text, because the refused URL is an empty QUrl and would print as nothing.
    TellNotOpened(text);
    return false;
  }
  return OpenUrl(url);
}
