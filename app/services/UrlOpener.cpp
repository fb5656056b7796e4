#include "app/services/UrlOpener.h"

#include "app/program/QtText.h"
#include "app/services/ServiceSlot.h"

#include <QDesktopServices>
#include <QString>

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
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme == u"mailto") return url.path().isEmpty() ? QUrl() : url;
  if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) return url;
  return {};
}

bool OpenUrl(const std::u16string& address) {
  const QUrl url = OpenableUrl(address);
  return url.isValid() && GetUrlOpener().Open(url);
}
