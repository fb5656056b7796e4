#pragma once
// The freedesktop base folders of the user, from the XDG_* variables with their
// standard defaults (a relative path in a variable is ignored, as the base-directory
// rules ask), and the current desktop's names for desktop-specific files.
#include <filesystem>
#include <string>
#include <vector>

struct XdgFolders {
  std::filesystem::path ConfigHome;  // empty when neither XDG_CONFIG_HOME nor HOME is usable
  std::vector<std::filesystem::path> ConfigDirs;
  std::filesystem::path DataHome;    // empty as ConfigHome
  std::vector<std::filesystem::path> DataDirs;
  std::vector<std::string> Desktops;  // XDG_CURRENT_DESKTOP's names in lower case

  static XdgFolders FromEnvironment();
};
