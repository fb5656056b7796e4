#pragma once
// The line structure of the freedesktop key files (desktop entries, mimeapps.list):
// "[Group]" headers, "Key=Value" entries, comments and blank lines. Only what the
// association needs: find a value, and change single lines while keeping all others.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyFileLine {
  std::string_view Text;    // without its line end
  std::string_view Ending;  // "\n" or "\r\n"; for the last line also "\r" or empty
  std::string_view Group;   // the group the line belongs to (a header: its own)
  std::string_view Key;     // trimmed; empty unless an entry
  std::string_view Value;   // trimmed
  bool IsHeader = false;
  bool IsEntry = false;
};

// The lines view `text`, which must outlive them.
std::vector<KeyFileLine> SplitKeyFile(std::string_view text);

// The trimmed raw value of the key in the group (a key repeated, or a group split in
// two, gives the last one, as the desktop's own readers take it); nothing when absent.
std::optional<std::string_view> ReadKeyFileValue(const std::vector<KeyFileLine>& lines, std::string_view group,
                                                 std::string_view key);
