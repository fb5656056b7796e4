// The update check's host setting, request bytes and reply reading.
#include <gtest/gtest.h>

#include <string>

#include "app/main/UpdateReply.h"

namespace {

// Each header line must bring its own line end, since the "\r\n" added after them forms the blank
// line. With no headers the status line is followed directly by that blank line.
std::string Reply(const std::string& status, const std::string& headers, const std::string& body) {
  return status + "\r\n" + headers + "\r\n" + body;
}

std::string WithLength(const std::string& body) {
  return Reply("HTTP/1.1 200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

}  // namespace

// Blanks around the setting are dropped, and a port must lie within 1 to 65535, or be absent and
// count as 80. Brackets of an IPv6 address are removed for connecting but stay in the header:
// "[::1]:8081" gives "::1" and "[::1]:8081". Line breaks inside the text are refused, so a setting
// cannot add header lines to the request.
TEST(UpdateReply, HostSettingGivesHostPortAndHeader) {
  struct Case {
    std::u16string setting;
    bool valid;
    std::string host;
    int port;
    // The value for the Host line. It carries the port only when the setting names one.
    std::string header;
  } cases[] = {
      {u"korvalin.example.org", true, "korvalin.example.org", 80, "korvalin.example.org"},
      {u" korvalin.example.org ", true, "korvalin.example.org", 80, "korvalin.example.org"},
      {u"127.0.0.1:8080", true, "127.0.0.1", 8080, "127.0.0.1:8080"},
      {u"[::1]:8081", true, "::1", 8081, "[::1]:8081"},
      {u"[::1]", true, "::1", 80, "[::1]"},
      {u"", false, "", 0, ""},
      {u"   ", false, "", 0, ""},
      {u"host:", false, "", 0, ""},
      {u"host:0", false, "", 0, ""},
      {u"host:65536", false, "", 0, ""},
      {u"host:12a", false, "", 0, ""},
      {u":80", false, "", 0, ""},
      {u"host/path", false, "", 0, ""},
      {u"host\r\nX-Injected: 1", false, "", 0, ""},
      {u"h\u00f6st", false, "", 0, ""},
      {u"[::1", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<UpdateServer> server = ParseUpdateHost(c.setting);
    ASSERT_EQ(server.has_value(), c.valid) << std::string(c.setting.begin(), c.setting.end());
    // A refused setting has no value to compare; its empty columns only fill the row.
    if (!server) continue;
    EXPECT_EQ(server->Host, c.host);
    EXPECT_EQ(server->Port, c.port);
    EXPECT_EQ(server->HostHeader, c.header);
  }
}

// The request does not ask the server to close, so the end of a reply often has to be found from
// its length.
TEST(UpdateReply, RequestBytes) {
  EXPECT_EQ(UpdateRequest("korvalin.example.org"),
            "GET /Korvalin/_ver_.txt HTTP/1.1\r\nHost: korvalin.example.org\r\n\r\n");
}

// Decides whether the client may stop reading before the connection closes. False does not mean a
// bad reply, only that more may come.
TEST(UpdateReply, CompletenessFollowsContentLength) {
  const std::string full = WithLength("0000001549");
  EXPECT_TRUE(IsUpdateReplyComplete(full));
  EXPECT_FALSE(IsUpdateReplyComplete(full.substr(0, full.size() - 1))) << "body short by one";
  // Twenty bytes hold the status line, 17 with its line end, and "Con" of the first header.
  EXPECT_FALSE(IsUpdateReplyComplete(full.substr(0, 20))) << "header not ended";
  EXPECT_FALSE(IsUpdateReplyComplete(Reply("HTTP/1.1 200 OK", "", "0000001549")))
      << "without a length only the close ends it";
  // A length that is no number is treated like a missing one.
  EXPECT_FALSE(IsUpdateReplyComplete(Reply("HTTP/1.1 200 OK", "Content-Length: x\r\n", "0000001549")));
  // The header name matches in any case and blanks around the number are ignored.
  EXPECT_TRUE(IsUpdateReplyComplete(Reply("HTTP/1.1 200 OK", "content-length:  10 \r\n", "0000001549")));
}

// The version is read from the last ten characters, which must be blanks followed by digits. For
// the body "1548" those ten are " 4\r\n\r\n1548", so header bytes spoil the number and there is no
// version. A given length cuts off what follows the body, and a body shorter than its length gives
// nothing.
TEST(UpdateReply, VersionOnlyFromAnOkReplyWithANumberTail) {
  struct Case {
    const char* what;
    std::string reply;
    // Empty means the reply is unusable, which the user is told as a failure. 0 stands for a
    // number too large for an int and counts as an old version.
    std::optional<int> version;
  } cases[] = {
      {"leading zeros", WithLength("0000001549"), 1549},
      {"leading blanks", WithLength("      1548"), 1548},
      {"own version", WithLength("1548"), std::nullopt},  // shorter than ten: header bytes in the tail
      {"closed without a length", Reply("HTTP/1.0 200 OK", "", "0000001549"), 1549},
      {"eleven digits", WithLength("99999999999"), 0},
      {"ten digits above INT_MAX", WithLength("9999999999"), 0},
      {"INT_MAX itself", WithLength("2147483647"), 2147483647},
      {"a blank inside", WithLength("00001 1549"), std::nullopt},
      {"a sign", WithLength("+000001549"), std::nullopt},
      {"a trailing newline", WithLength("000001549\n"), std::nullopt},
      {"not found", Reply("HTTP/1.1 404 Not Found", "Content-Length: 10\r\n", "0000001549"), std::nullopt},
      {"a redirect", Reply("HTTP/1.1 301 Moved", "Location: x\r\nContent-Length: 10\r\n", "0000001549"),
       std::nullopt},
      {"status 2000", Reply("HTTP/1.1 2000 OK", "", "0000001549"), std::nullopt},
      {"no status line", "0000001549", std::nullopt},
      {"no header end", "HTTP/1.1 200 OK\r\n0000001549", std::nullopt},
      {"body bounded by its length", Reply("HTTP/1.1 200 OK", "Content-Length: 10\r\n", "0000001549junk"), 1549},
      {"length beyond the body", Reply("HTTP/1.1 200 OK", "Content-Length: 11\r\n", "0000001549"), std::nullopt},
      {"chunked", Reply("HTTP/1.1 200 OK", "Transfer-Encoding: chunked\r\n", "a\r\n0000001549\r\n0\r\n\r\n"),
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdateReplyVersion(c.reply), c.version) << c.what;
}
