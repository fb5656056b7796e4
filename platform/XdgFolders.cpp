/*
 * Reads the environment once and returns the folders as plain values, without checking that they
 * exist. Single folders fall back to a place below HOME, lists to fixed system folders, and list
 * order is kept.
 */
#include "platform/XdgFolders.h"

#include <cstdlib>
#include <string_view>

namespace {

// An unset variable and an empty one look the same to the callers, so both lead to the defaults.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    const size_t colon = text.find(':');
    // Without a colon, find gives npos and substr takes the rest. Empty parts are dropped:
    // "/a::/b" gives "/a" and "/b".
    const std::string_view part = text.substr(0, colon);
    if (!part.empty()) parts.emplace_back(part);
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  return parts;
}

std::filesystem::path HomeFolder(const char* variable, const char* belowHome) {
  const std::string value = Variable(variable);
  if (!value.empty() && value.front() == '/') return value;
  const std::string home = Variable("HOME");
  if (!home.empty() && home.front() == '/') return std::filesystem::path(home) / belowHome;
  return {};
}

std::vector<std::filesystem::path> FolderList(const char* variable, const char* fallback) {
  std::vector<std::filesystem::path> folders;
  for (const std::string& part : SplitList(Variable(variable))) {
    // front() is valid here because SplitList returns no empty part.
    if (part.front() == '/') folders.emplace_back(part);
  }
  // The fallback also applies when the variable is set but holds no absolute path.
  if (folders.empty()) {
    for (const std::string& part : SplitList(fallback)) folders.emplace_back(part);
  }
  return folders;
}

}  // namespace

XdgFolders XdgFolders::FromEnvironment() {
  XdgFolders folders;
  folders.ConfigHome = HomeFolder("XDG_CONFIG_HOME", ".config");
  folders.ConfigDirs = FolderList("XDG_CONFIG_DIRS", "/etc/xdg");
  folders.DataHome = HomeFolder("XDG_DATA_HOME", ".local/share");
  folders.DataDirs = FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  for (std::string name : SplitList(Variable("XDG_CURRENT_DESKTOP"))) {
    for (char& c : name) {
      // Lowers ASCII letters only, whatever the locale.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    folders.Desktops.push_back(std::move(name));
  }
  return folders;
}
