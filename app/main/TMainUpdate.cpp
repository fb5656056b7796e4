// The check for a newer version: one request to the program's web host over a plain TCP
// connection, the reply collected until the server closes it or its Content-Length has
// arrived, then read once. A reply that is no version file, a connection that fails and
// a server that stays silent past the timeout are failures: the automatic check keeps
// them to itself, the one the user asked for says so.
#include <QTcpSocket>
#include <QTimer>

#include "app/main/TMain.h"
#include "app/main/UpdateReply.h"
#include "app/program/AppValues.h"
#include "app/services/UrlOpener.h"
#include "language/TheLanguage.h"
#include "platform/MessageBoxService.h"

namespace {

// No language defines this key, so the box shows the text itself.
constexpr std::u16string_view UpdateFailedMessage =
    u"Unable to check for a new version of Korvalin: the web site gave no answer.";

}  // namespace

void TMain::StartUpdateCheck(int tag) {
  if (UpdateRunning || INET_Version->state() != QAbstractSocket::UnconnectedState) return;
  const std::optional<UpdateServer> server = ParseUpdateHost(Web.UpdateHost);
  if (!server) return;  // no host set: no check at all
  UpdateTag = tag;
  UpdateRunning = true;
  UpdateReplyText.clear();
  UpdateHostHeader = server->HostHeader;
  INET_VersionTimeout->start();
  INET_Version->connectToHost(QString::fromStdString(server->Host), server->Port);
}

void TMain::INET_VersionConnect() {
  const std::string request = UpdateRequest(UpdateHostHeader);
  INET_Version->write(request.data(), static_cast<qint64>(request.size()));
}

void TMain::INET_VersionRead() {
  if (!UpdateRunning) return;
  const QByteArray bytes = INET_Version->readAll();
  if (UpdateReplyText.size() + static_cast<size_t>(bytes.size()) > MaxUpdateReplySize) {
    FinishUpdateCheck(std::nullopt);
    return;
  }
  UpdateReplyText.append(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (IsUpdateReplyComplete(UpdateReplyText)) FinishUpdateCheck(UpdateReplyVersion(UpdateReplyText));
}

void TMain::INET_VersionClosed() {
  if (!UpdateRunning) return;
  // What arrived with the closing is part of the reply.
  if (INET_Version->bytesAvailable() > 0) INET_VersionRead();
  if (UpdateRunning) FinishUpdateCheck(UpdateReplyVersion(UpdateReplyText));
}

void TMain::INET_VersionError() {
  if (!UpdateRunning) return;
  // The server closing the connection ends the reply; every other error ends the check.
  if (INET_Version->error() == QAbstractSocket::RemoteHostClosedError) {
    INET_VersionClosed();
    return;
  }
  FinishUpdateCheck(std::nullopt);
}

void TMain::FinishUpdateCheck(std::optional<int> version) {
  UpdateRunning = false;
  INET_VersionTimeout->stop();
  // The connection goes before any box: no late event may reach a finished check.
  INET_Version->abort();
  UpdateReplyText.clear();
  if (!TheLanguage) return;
  if (!version) {
    if (UpdateTag == 1) TheLanguage->ShowMessage(this, UpdateFailedMessage, 48);
    return;
  }
  if (CompareWithOwnVersion(*version) > 0) {
    if (TheLanguage->ShowMessage(this, u"NewVersionFound", 68, {VersionToText(*version)}) == MB_ANSWER_YES)
      OpenUrl(Web.ProductPage);
  } else if (UpdateTag == 1) {
    TheLanguage->ShowMessage(this, u"NoVersionFound", 64);
  }
}
