#pragma once
// The update check's request and the reading of its reply, as plain functions: where to
// connect, the bytes sent, when the reply is complete and which version it carries.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A reply longer than this is no version file.
inline constexpr size_t MaxUpdateReplySize = 16 * 1024;
// A server that has not answered completely by then counts as failed.
inline constexpr int UpdateTimeoutMs = 15000;

struct UpdateServer {
  std::string Host;        // to connect to (an IPv6 address without its brackets)
  uint16_t Port = 80;
  std::string HostHeader;  // as the setting says it: "host" or "host:port"
};

// "host", "host:port", "[v6]" or "[v6]:port"; none for an empty setting, a port outside
// 1..65535, or characters that do not belong in a host name.
std::optional<UpdateServer> ParseUpdateHost(std::u16string_view setting);

// "GET /Korvalin/_ver_.txt HTTP/1.1", "Host: " and the host, each line ended by CR LF,
// and the empty line.
std::string UpdateRequest(std::string_view hostHeader);

// Whether the reply so far is complete: its header has ended and holds a Content-Length
// whose number of body bytes has arrived. Without a Content-Length the reply ends when
// the server closes the connection.
bool IsUpdateReplyComplete(std::string_view reply);

// The version number of the reply's last ten characters: leading blanks, then decimal
// digits up to the end. None when they are anything else. A number above the largest
// int counts as 0.
std::optional<int> VersionOfReplyTail(std::string_view reply);

// The version a complete reply announces: none unless its status is 200 and its last
// ten characters (of the body, when a Content-Length bounds it) are a version number.
std::optional<int> UpdateReplyVersion(std::string_view reply);
