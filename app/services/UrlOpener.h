#pragma once
// Opens web pages and mail links in the user's programs. Only http, https and mailto
// addresses are opened: an address comes from settings and language files, and any
// other scheme (file, a custom handler) could start something the user did not ask for.
#include <string>

#include <QUrl>

class UrlOpener {
public:
  virtual ~UrlOpener() = default;
  virtual bool Open(const QUrl& url) = 0;
};

// The opener in use: the system's one (QDesktopServices) unless a test installed its own.
UrlOpener& GetUrlOpener();
void SetUrlOpener(UrlOpener* opener);  // null restores the system's one

// The address as a URL that may be opened, or an invalid QUrl.
QUrl OpenableUrl(const std::u16string& address);
// Opens the address when it is openable; false when refused or when the opener failed
// (no browser could be started). A failure is told in a box that shows the address, so
// the user can copy it; an empty address fails without a word.
bool OpenUrl(const std::u16string& address);
bool OpenUrl(const QUrl& url);
