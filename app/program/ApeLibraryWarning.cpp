/*
 * Shows the missing-library message through CallOnUi; TheLanguage is tested inside the call, and
 * without it no box appears.
 */
#include "app/program/ApeLibraryWarning.h"

#include "app/tasks/UiThread.h"
#include "audio/ape/Ape_Library.h"
#include "language/TheLanguage.h"
#include "platform/MessageBoxService.h"

void ShowApeLibraryWarning(void* owner) {
  CallOnUi([owner] {
    if (TheLanguage)
      TheLanguage->ShowMessageBox(owner, u"APELibraryTitle", u"APELibraryText", MB_ICONERROR, {ApeLibraryFileName});
  });
}
