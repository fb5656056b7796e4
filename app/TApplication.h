#pragma once
// The application object: every event is delivered inside a guard, so an exception that
// escapes a handler is shown instead of ending the program.
#include <QApplication>

class TApplication : public QApplication {
  Q_OBJECT

public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
