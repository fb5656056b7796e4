/*
 * Turns the host setting into a place to connect to, builds the request, and reads a version
 * number out of the collected reply. While bytes arrive, IsUpdateReplyComplete decides whether to
 * stop waiting; UpdateReplyVersion then checks the status and the length and passes the reply, cut
 * to its announced end, to VersionOfReplyTail. The functions keep no state, and bad input yields
 * an empty result rather than an exception.
 */
#include "app/main/UpdateReply.h"

#include <charconv>
#include <climits>

namespace {

constexpr std::string_view HeaderEnd = "\r\n\r\n";
constexpr size_t TailLength = 10;

// Empty text is no number, which also turns down a reply tail made of blanks alone.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Changes ASCII letters only, so the comparison of header names does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The Content-Length of a header block; none when absent, -1 when it is not a number.
std::optional<int64_t> ContentLength(std::string_view header) {
  // The search starts at the first line end, which skips the status line. A block without a line
  // end holds no fields.
  size_t start = header.find("\r\n");
  while (start != std::string_view::npos && start < header.size()) {
    start += 2;
    const size_t end = header.find("\r\n", start);
    // The caller cuts the block before the empty line, so its last line has no CR LF and runs to
    // the end of the view.
    const std::string_view line = header.substr(start, end == std::string_view::npos ? end : end - start);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualsNoCase(Trimmed(line.substr(0, colon)), "content-length")) {
      const std::string_view value = Trimmed(line.substr(colon + 1));
      int64_t length = -1;
      const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      // from_chars alone would accept "-5" and would stop quietly at the "x" of "12x". The three
      // tests turn both into -1, as they do an empty or overflowing value.
      if (error != std::errc() || rest != value.data() + value.size() || !IsDigits(value)) return -1;
      return length;
    }
    start = end;
  }
  return std::nullopt;
}

bool IsHostCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' ||
         c == u'_';
}

}  // namespace

// "[::1]:8080" gives Host "::1", Port 8080 and HostHeader "[::1]:8080". Without a port in the
// setting, Port keeps its default of 80.
std::optional<UpdateServer> ParseUpdateHost(std::u16string_view setting) {
  while (!setting.empty() && setting.front() == u' ') setting.remove_prefix(1);
  while (!setting.empty() && setting.back() == u' ') setting.remove_suffix(1);
  if (setting.empty()) return std::nullopt;
  std::u16string_view host = setting;
  std::u16string_view port;
  bool bracketed = false;
  if (setting.front() == u'[') {
    const size_t close = setting.find(u']');
    if (close == std::u16string_view::npos) return std::nullopt;
    // In "[::1]" the closing bracket is at 4, so the 3 characters from position 1 are the address.
    host = setting.substr(1, close - 1);
    const std::u16string_view rest = setting.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != u':') return std::nullopt;
      port = rest.substr(1);
      if (port.empty()) return std::nullopt;
    }
    bracketed = true;
  } else if (const size_t colon = setting.find(u':'); colon != std::u16string_view::npos) {
    // The first colon splits, so an IPv6 address needs brackets: "fe80::1" would leave ":1" as the
    // port, which fails the digit test.
    host = setting.substr(0, colon);
    port = setting.substr(colon + 1);
    if (port.empty()) return std::nullopt;
  }
  if (host.empty()) return std::nullopt;
  UpdateServer server;
  for (char16_t c : host) {
    if (!(IsHostCharacter(c) || (bracketed && c == u':'))) return std::nullopt;
    server.Host.push_back(static_cast<char>(c));
  }
  if (!port.empty()) {
    // Five digits reach 99999 at most, so the sum below cannot overflow before the range is
    // tested.
    if (port.size() > 5) return std::nullopt;
    int number = 0;
    for (char16_t c : port) {
      if (c < u'0' || c > u'9') return std::nullopt;
      number = number * 10 + (c - u'0');
    }
    if (number < 1 || number > 65535) return std::nullopt;
    server.Port = static_cast<uint16_t>(number);
  }
  // Each character has passed a test by now and is ASCII, so the narrowing loses nothing.
  for (char16_t c : setting) server.HostHeader.push_back(static_cast<char>(c));
  return server;
}

// Expects the HostHeader that ParseUpdateHost checked; a line break in it would start another
// header line. HTTP/1.1 lets the server keep the connection open after its reply.
std::string UpdateRequest(std::string_view hostHeader) {
  std::string request = "GET /Korvalin/_ver_.txt HTTP/1.1\r\nHost: ";
  request += hostHeader;
  request += "\r\n\r\n";
  return request;
}

bool IsUpdateReplyComplete(std::string_view reply) {
  const size_t end = reply.find(HeaderEnd);
  if (end == std::string_view::npos) return false;
  const std::optional<int64_t> length = ContentLength(reply.substr(0, end));
  // A malformed length counts as not complete, so the wait goes on until the connection ends, and
  // UpdateReplyVersion then refuses the reply.
  if (!length || *length < 0) return false;
  // With the header's end at 120 and a length of 10, the reply is complete from 134 bytes on.
  return static_cast<uint64_t>(reply.size() - end - HeaderEnd.size()) >= static_cast<uint64_t>(*length);
}

std::optional<int> VersionOfReplyTail(std::string_view reply) {
  // Six blanks and "1548" make ten characters and give 1548. A line break after the digits makes
  // the tail no number.
  std::string_view tail = reply.size() > TailLength ? reply.substr(reply.size() - TailLength) : reply;
  if (tail.size() < TailLength) return std::nullopt;
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  if (!IsDigits(tail)) return std::nullopt;
  int64_t value = 0;
  std::from_chars(tail.data(), tail.data() + tail.size(), value);  // ten digits fit
  // "4294967295" becomes 0, which compares as older than this program.
  return value > INT_MAX ? 0 : static_cast<int>(value);
}

std::optional<int> UpdateReplyVersion(std::string_view reply) {
  const size_t end = reply.find(HeaderEnd);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view header = reply.substr(0, end);
  // "HTTP/1.x 200 ..." and nothing else: a redirect, an error page or a proxy's page
  // carries no version.
  const size_t lineEnd = header.find("\r\n");
  const std::string_view status = header.substr(0, lineEnd);
  if (status.substr(0, 5) != "HTTP/") return std::nullopt;
  const size_t space = status.find(' ');
  // The character after the three digits must be a blank or the end, so "2000" does not pass as
  // 200.
  if (space == std::string_view::npos || status.substr(space + 1, 3) != "200" ||
      (status.size() > space + 4 && status[space + 4] != ' '))
    return std::nullopt;
  std::string_view body = reply.substr(end + HeaderEnd.size());
  const std::optional<int64_t> length = ContentLength(header);
  if (length) {
    // Fewer bytes than announced means the connection ended early. Surplus bytes are cut off
    // below, so that they cannot become the tail.
    if (*length < 0 || static_cast<uint64_t>(*length) > body.size()) return std::nullopt;
    body = body.substr(0, static_cast<size_t>(*length));
  }
  // The tail is the reply's: a body shorter than ten characters takes header bytes in.
  return VersionOfReplyTail(reply.substr(0, end + HeaderEnd.size() + body.size()));
}
