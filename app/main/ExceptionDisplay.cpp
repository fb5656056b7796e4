/*
 * Links reported exceptions to the message box service: DeliverGuarded catches what a delivery
 * throws and reports it, and the handler installed here turns it into text.
 */
#include "app/main/ExceptionDisplay.h"

#include "app/program/AppValues.h"
#include "app/program/UnhandledException.h"
#include "platform/MessageBoxService.h"

void InstallExceptionDisplay() {
  SetUnhandledExceptionHandler([](std::exception_ptr failure) {
    std::u16string text = ExceptionText(failure);
    if (text.empty()) text = UnknownExceptionText;
    // Without a message box service the report ends here silently.
    if (MessageBoxService* boxes = GetMessageBoxService()) boxes->Show(nullptr, AppTitle(), text, 16);
  });
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
  return false;
}
