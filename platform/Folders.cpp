/*
 * Creates folder trees one level at a time and works out the user's data folder from the
 * environment.
 */
#include "platform/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/FilePaths.h"
#include "platform/Unicode.h"

namespace {

bool IsFolder(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A relative value counts as unset, so it cannot make the result depend on the current folder.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return value;
}

}  // namespace

bool CreateFolderTree(std::u16string_view path, unsigned mode) {
  if (path.empty()) return false;
  // Normalising first means "a/b/../c" creates a and a/c, but not a/b.
  const std::filesystem::path target = ToFsPath(path).lexically_normal();
  std::filesystem::path partial;
  for (const auto& part : target) {
    if (part.empty()) continue;  // the trailing separator
    partial /= part;
    if (IsFolder(partial)) continue;
    // Another process may create the folder between the check and mkdir; that is accepted, but a
    // plain file of that name is not.
    if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && !(errno == EEXIST && IsFolder(partial))) {
      return false;
    }
  }
  return IsFolder(target);
}

std::u16string UserDataFolder() {
  std::string base = AbsoluteEnv("XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteEnv("HOME");
    if (home.empty()) return {};
    base = home + "/.local/share";
  }
  if (base.back() != '/') base += '/';
  return FromUtf8(base + "korvalin/");
}
