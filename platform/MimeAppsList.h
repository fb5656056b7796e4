#pragma once
// The default applications of MIME types in the freedesktop mimeapps.list files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/XdgFolders.h"

// Every mimeapps.list the desktop reads, the one that takes precedence first: the
// desktop-specific file before the common one in each folder, the user's
// configuration, the system's configuration, then the applications folders.
std::vector<std::filesystem::path> MimeAppsListFiles(const XdgFolders& folders);

// The desktop entries named as the type's default in one file's text, in order;
// nothing when the file does not name a default for the type.
std::optional<std::vector<std::string>> DefaultApplicationsOf(std::string_view text, std::string_view mimeType);

// The text with the type's default set to one desktop entry: every line naming it is
// replaced, else the line joins the defaults group (made when missing); every other
// line stays as it was.
std::string WithDefaultApplication(std::string_view text, std::string_view mimeType, std::string_view desktopId);
