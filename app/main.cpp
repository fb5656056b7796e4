// The entry point: the application object, the main window and the event loop. An
// exception that reaches this far is shown like any other the program did not handle.
#include <exception>

#include "app/TApplication.h"
#include "app/main/ExceptionDisplay.h"
#include "app/main/TMain.h"
#include "app/program/DisplayCheck.h"
#include "app/program/UnhandledException.h"
#include "app/services/QtMessageBoxService.h"
#include "platform/HeapGrowth.h"
#include "platform/MessageBoxService.h"

int main(int argc, char** argv) {
  KeepBuffersInHeap();
  BeginDisplayCheck();
  TApplication application(argc, argv);
  EndDisplayCheck();
  SetMessageBoxService(&ProgramMessageBoxes());
  InstallExceptionDisplay();
  try {
    TMain window(TApplication::arguments());
    window.show();
    TApplication::exec();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
  SetMessageBoxService(nullptr);
  return 0;
}
