#include "app/program/ApeLibraryWarning.h"

#include "app/services/UrlOpener.h"
#include "app/tasks/UiThread.h"
#include "language/TheLanguage.h"

const char16_t* const ApeLibraryPage = u"https://www.monkeysaudio.com/download.html";

void ShowApeLibraryWarning(void* owner) {
  CallOnUi([owner] {
    if (TheLanguage)
      TheLanguage->ShowMessageBox(owner, u"APELibraryTitle", u"APELibraryText", 16,
                                  {u"MACDll.dll (version 4.0 or better)"});
    OpenUrl(ApeLibraryPage);
  });
}
