#include "app/TApplication.h"

#include "app/main/ExceptionDisplay.h"
#include "app/program/ProgramIcon.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Korvalin"));
  setOrganizationName(QStringLiteral("Korvalin"));
  // The desktop matches the windows to the installed entry and its icon by this name.
  setDesktopFileName(QStringLiteral("Korvalin.file"));
  InstallProgramIcon();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
