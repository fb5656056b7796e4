/*
 * Swaps Qt's message handler between BeginDisplayCheck and EndDisplayCheck, which must be called
 * as a pair in that order. In between, HoldMessage queues non-fatal messages in heldMessages;
 * EndDisplayCheck restores the old handler and replays the queue through it in order.
 */
#include "app/program/DisplayCheck.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace {

struct HeldMessage {
  QtMsgType Type;
  // A copy, because the context's category pointer need not outlive the handler call.
  QByteArray Category;
  QString Text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
    std::fwrite(NoDisplayMessage.data(), 1, NoDisplayMessage.size(), stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams.
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (type == QtFatalMsg) {
    previousHandler(type, context, text);  // any other fatal ends the program as Qt would
    return;
  }
  heldMessages.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

}  // namespace

void BeginDisplayCheck() {
  heldMessages.clear();
  previousHandler = qInstallMessageHandler(HoldMessage);
}

void EndDisplayCheck() {
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& message : heldMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
    previousHandler(message.Type, context, message.Text);
  }
  heldMessages.clear();
}
