// The update check against a local server on 127.0.0.1: what it sends, the replies that
// offer a new version or none, and the failures (a reply in pieces, silence, a refused
// connection, an error page, an oversized reply).
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QAction>
#include <QCheckBox>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/main/TMain.h"
#include "app/main/UpdateReply.h"
#include "app/program/QtText.h"
#include "platform/MessageBoxService.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

using testsupport::MainWindowFixture;
using testsupport::WaitUntil;

// Content-Length is taken from the body, so the client can tell that the reply is whole while the
// connection stays open: OkReply("0000001549") announces 10 bytes.
std::string OkReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Answers each connection with a script: the pieces to send (one per turn of the event
// loop), then the connection is closed or left open.
class VersionServer {
public:
  // No port is given, so the system picks a free one and Host() has to ask the server for it. A
  // constructor cannot use ASSERT, hence the EXPECT.
  VersionServer() { EXPECT_TRUE(server_.listen(QHostAddress::LocalHost)); }

  // Has to run before the client connects, because it only installs the handler. The script is
  // captured by value and outlives the caller's temporary list.
  void Serve(std::vector<std::string> pieces, bool close) {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this, pieces, close] {
      // The socket is a child of the server and is deleted with it, so peers_ holds plain pointers
      // and owns nothing.
      QTcpSocket* peer = server_.nextPendingConnection();
      peers_.push_back(peer);
      QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, pieces, close] {
        // A request may arrive in several reads, so the bytes are collected until the blank line
        // that ends an HTTP header. answered_ then keeps further bytes from starting the script a
        // second time.
        request_ += peer->readAll().toStdString();
        if (request_.find("\r\n\r\n") == std::string::npos || answered_) return;
        answered_ = true;
        SendPieces(peer, pieces, 0, close);
      });
    });
  }

  // Gives the text form the update setting takes, host and port joined by a colon. The port is
  // known only once the server listens.
  std::u16string Host() const { return FromQString(QStringLiteral("127.0.0.1:") + QString::number(server_.serverPort())); }
  const std::string& request() const { return request_; }
  QTcpServer server_;

private:
  // Sends one piece and leaves the rest to a timer that calls it again with the next index. An
  // empty script with close false ends at once and sends nothing, which is how the timeout test
  // gets its silent server. The list is copied into each timer call, so no piece depends on the
  // caller's stack.
  void SendPieces(QTcpSocket* peer, std::vector<std::string> pieces, size_t next, bool close) {
    if (next == pieces.size()) {
      // disconnectFromHost first writes out what is still buffered, so the last piece is not lost
      // by closing.
      if (close) peer->disconnectFromHost();
      return;
    }
    peer->write(pieces[next].data(), static_cast<qint64>(pieces[next].size()));
    // Pushes the piece to the system now. Without it, two pieces could leave together and the
    // client would never see a partial reply.
    peer->flush();
    // The next piece only after the client had the chance to read this one.
    QTimer::singleShot(30, peer, [this, peer, pieces, next, close] { SendPieces(peer, pieces, next + 1, close); });
  }

  std::vector<QTcpSocket*> peers_;
  std::string request_;
  bool answered_ = false;
};

// Adds to the window fixture a complete check from start to end, the texts of the boxes shown so
// far and a recorder for opened addresses. The tag given to a check tells the automatic one (0)
// from the one the user asked for (1).
class MainWindowUpdate : public MainWindowFixture {
protected:
  // Runs one check against the host and waits for its end.
  void Check(TMain& window, const std::u16string& host, int tag) {
    // The host is read when the check starts, so it is set first. Each check can thus go to a
    // server of its own while the window stays the same.
    window.Web.UpdateHost = host;
    window.StartUpdateCheck(tag);
    // A failing ASSERT returns only from Check, not from the test that called it, so the
    // expectations after the call still run.
    ASSERT_TRUE(window.UpdateRunning) << "the check started";
    // The server's handlers run on this thread, so the request is answered only while this wait
    // turns the event loop.
    ASSERT_TRUE(WaitUntil([&] { return !window.UpdateRunning; }));
    EXPECT_EQ(window.INET_Version->state(), QAbstractSocket::UnconnectedState) << "the connection is closed";
  }
  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }
  // Records the addresses the window asks to open, so the tests can tell the answer Yes from No.
  testsupport::FakeUrlOpener urls_;
};

const std::u16string NoAnswer = u"Unable to check for a new version of Korvalin: the web site gave no answer.";

}  // namespace

TEST_F(MainWindowUpdate, ANewerVersionIsOfferedAndTheRequestIsThePartsBytes) {
  const auto window = Start();
  VersionServer server;
  // The connection is left open, so the check can end only by counting the bytes that
  // Content-Length announced.
  server.Serve({OkReply("0000001549")}, false);
  // The box comes up while Check waits, so its answer must be queued beforehand.
  boxes().QueueAnswer(MB_ANSWER_YES);
  Check(*window, server.Host(), 0);
  EXPECT_EQ(server.request(), "GET /Korvalin/_ver_.txt HTTP/1.1\r\nHost: " + ToQString(server.Host()).toStdString() +
                                  "\r\n\r\n");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].type, 68);
  // 1549 is 6 * 256 + 13, which reads as 0.6b13, one step above the program's own 1548.
  EXPECT_NE(Boxes()[0].text.find(u"(v0.6b13)"), std::u16string::npos);
  ASSERT_EQ(urls_.opened.size(), 1u) << "Yes opens the product page";
  EXPECT_EQ(urls_.opened[0].toString(), ToQString(window->Web.ProductPage));

  boxes().QueueAnswer(MB_ANSWER_NO);
  VersionServer again;
  // Six blanks and four digits fill the same ten places as the zeros did. Here the server also
  // closes, and the check must still end only once with one offer.
  again.Serve({OkReply("      1549")}, true);
  Check(*window, again.Host(), 1);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(urls_.opened.size(), 1u) << "No opens nothing";
}

TEST_F(MainWindowUpdate, TheOwnVersionIsReportedOnlyToTheUser) {
  const auto window = Start();
  // Both tags run against the same window, and the single box expected afterwards shows that only
  // tag 1 reported.
  for (int tag : {0, 1}) {
    // A new server for each turn, because one that has answered does not answer again.
    VersionServer server;
    server.Serve({OkReply("0000001548")}, true);
    Check(*window, server.Host(), tag);
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Korvalin is up to date!"});
  EXPECT_EQ(Boxes()[0].type, 64);
}

TEST_F(MainWindowUpdate, RepliesInPiecesAndElevenDigits) {
  const auto window = Start();
  const std::string reply = OkReply("0000001549");
  // The header in two pieces, the body split inside the number: only the whole counts.
  VersionServer pieces;
  // The first piece is "HTTP/1.1 2", the last is "1549", and the middle one takes the remaining
  // size - 14 bytes. A version read before the last piece would lack the digits that make it
  // newer.
  pieces.Serve({reply.substr(0, 10), reply.substr(10, reply.size() - 14), reply.substr(reply.size() - 4)}, false);
  boxes().QueueAnswer(MB_ANSWER_NO);
  Check(*window, pieces.Host(), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].type, 68) << "the version of the whole reply, not of its first piece";

  // Without a length the reply ends with the connection.
  VersionServer closing;
  // The halves "00000" and "01549" make the ten digits only when joined. With no length given, the
  // disconnect is the sign that the reply is whole, not an error.
  closing.Serve({"HTTP/1.0 200 OK\r\n\r\n00000", "01549"}, true);
  boxes().QueueAnswer(MB_ANSWER_NO);
  Check(*window, closing.Host(), 1);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].type, 68);

  VersionServer eleven;
  // The last ten digits, 5490000000, exceed 2147483647 and count as 0, which is older than 1548.
  // The reply is still a readable one, so the user hears "up to date" and not the failure text.
  eleven.Serve({OkReply("15490000000")}, true);
  Check(*window, eleven.Host(), 1);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[2].text, u"Korvalin is up to date!") << "above the largest int counts as 0";
}

TEST_F(MainWindowUpdate, FailuresAreSilentForTheAutomaticCheckAndSaidForTheManualOne) {
  const auto window = Start();
  // Several bodies carry 0000001549 on purpose: code that ignored the status or the redirect would
  // offer a version here. The oversized reply has no length and its connection stays open, so the
  // client itself has to give up at the size limit.
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    bool close;
  } cases[] = {
      {"a 404 page", {"HTTP/1.1 404 Not Found\r\nContent-Length: 10\r\n\r\n0000001549"}, false},
      {"a redirect", {"HTTP/1.1 302 Found\r\nLocation: http://x/\r\n\r\n0000001549"}, true},
      {"a proxy page", {"HTTP/1.1 200 OK\r\nContent-Length: 21\r\n\r\n<html>blocked</html>\n"}, false},
      {"an oversized reply", {"HTTP/1.1 200 OK\r\n\r\n", std::string(MaxUpdateReplySize, '0')}, false},
      {"closed before a header", {"HTTP/1.1 200"}, true},
  };
  for (const Case& c : cases) {
    for (int tag : {0, 1}) {
      boxes().QueueAnswer(MB_ANSWER_NO);
      // The fixture keeps the boxes of earlier turns, so each turn compares with the count before
      // it.
      const size_t before = Boxes().size();
      VersionServer server;
      server.Serve(c.pieces, c.close);
      Check(*window, server.Host(), tag);
      if (tag == 0) {
        EXPECT_EQ(Boxes().size(), before) << c.what << ": the automatic check says nothing";
      } else {
        ASSERT_EQ(Boxes().size(), before + 1) << c.what;
        EXPECT_EQ(Boxes().back().text, NoAnswer) << c.what << ": never \"up to date\"";
      }
    }
  }
}

TEST_F(MainWindowUpdate, ASilentServerTimesOutAndARefusedConnectionFails) {
  const auto window = Start();
  VersionServer silent;
  // An empty script: the server accepts and reads the request but never replies or closes, so only
  // the timer can end this check.
  silent.Serve({}, false);
  window->Web.UpdateHost = silent.Host();
  window->StartUpdateCheck(0);
  ASSERT_TRUE(window->INET_VersionTimeout->isActive());
  EXPECT_EQ(window->INET_VersionTimeout->interval(), 15000);
  // Waiting for the request makes sure the connection stands, so the timeout below hits a check
  // that waits for its reply and not one that is still connecting.
  ASSERT_TRUE(WaitUntil([&] { return !silent.request().empty(); })) << "the request arrived";
  window->StartUpdateCheck(1);  // a check runs: a second one does not start
  // Had the second call stored its tag 1, the timeout would count as a manual failure and show a
  // box.
  EXPECT_EQ(window->UpdateTag, 0);
  window->INET_VersionTimeout->setInterval(1);  // the 15 s, shortened
  window->INET_VersionTimeout->start();
  ASSERT_TRUE(WaitUntil([&] { return !window->UpdateRunning; }));
  EXPECT_TRUE(Boxes().empty()) << "the automatic check fails silently";
  EXPECT_EQ(window->INET_Version->state(), QAbstractSocket::UnconnectedState);
  // The same window runs the next checks. With 1 ms left in place they could end by timeout
  // instead of by the refusal they are meant to test.
  window->INET_VersionTimeout->setInterval(UpdateTimeoutMs);

  // A port nobody listens on.
  QTcpServer gone;
  // Listening once and closing again yields a port number that was free a moment ago, so
  // connecting to it is refused.
  ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
  const std::u16string refused = FromQString(QStringLiteral("127.0.0.1:") + QString::number(gone.serverPort()));
  gone.close();
  Check(*window, refused, 0);
  EXPECT_TRUE(Boxes().empty());
  Check(*window, refused, 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{NoAnswer});
  // A timer still running after a failed check could later end a different one.
  EXPECT_FALSE(window->INET_VersionTimeout->isActive());
}

TEST_F(MainWindowUpdate, NoHostNoCheck) {
  const auto window = Start();
  // The cleared setting takes effect in two steps: ApplyWebAddresses hides the menu entry and
  // RefreshActionStates disables it. Even a manual start then does nothing and shows no box.
  window->Web.UpdateHost.clear();
  window->ApplyWebAddresses();
  window->StartUpdateCheck(1);
  EXPECT_FALSE(window->UpdateRunning);
  EXPECT_EQ(window->INET_Version->state(), QAbstractSocket::UnconnectedState);
  EXPECT_FALSE(window->MENU_Help_Updates->isVisible());
  window->RefreshActionStates();
  EXPECT_FALSE(window->MENU_Help_Updates->isEnabled());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MainWindowUpdate, TheFirstActivationChecksSilentlyWhenCheckUpdatesIsOn) {
  for (bool on : {true, false}) {
    // Only a window's first activation may check, so each setting needs a new window.
    const auto window = Start();
    VersionServer server;
    server.Serve({OkReply("0000001548")}, true);
    window->Web.UpdateHost = server.Host();
    // FormActivate reads the option when it runs, so the box is set before the first activation.
    Cfg->CHK_Updates->setChecked(on);
    window->FormActivate();
    EXPECT_EQ(window->UpdateRunning, on);
    if (on) {
      // The server offers the program's own version, which a manual check would report. Tag 0 is
      // what keeps the final box list empty.
      EXPECT_EQ(window->UpdateTag, 0);
      ASSERT_TRUE(WaitUntil([&] { return !window->UpdateRunning; }));
    }
    window->FormActivate();  // later activations check nothing
    EXPECT_FALSE(window->UpdateRunning);
  }
  EXPECT_TRUE(Boxes().empty()) << "the automatic check is silent about being up to date";
}
