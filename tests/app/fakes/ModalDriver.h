#pragma once
// Acts on the next modal window as soon as it is up, from inside its own event loop,
// so that a test can drive a window that a function under test runs with exec().
#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace testsupport {

// Calls `act` with the modal window once one is shown (up to about five seconds); the
// action is expected to close it. Returns a flag that tells whether `act` ran.
inline std::shared_ptr<bool> WhenModal(std::function<void(QWidget*)> act) {
  auto ran = std::make_shared<bool>(false);
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), ran, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      if (++*tries > 500) timer->deleteLater();
      return;
    }
    timer->stop();
    timer->deleteLater();
    *ran = true;
    act(modal);
  });
  timer->start(10);
  return ran;
}

}  // namespace testsupport
