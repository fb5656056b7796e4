/*
 * Forwards each Show to the target through CallOnUi and returns the target's answer.
 */
#include "app/services/UiThreadMessageBoxService.h"

#include "app/tasks/UiThread.h"

int UiThreadMessageBoxService::Show(void* owner, const std::u16string& caption, const std::u16string& text, int type) {
  return CallOnUi([&] { return target_.Show(owner, caption, text, type); });
}
