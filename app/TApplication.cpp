#include "app/TApplication.h"

#include "app/main/ExceptionDisplay.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Korvalin"));
  setOrganizationName(QStringLiteral("Korvalin"));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
