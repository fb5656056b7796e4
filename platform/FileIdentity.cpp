/*
 * Asks the file system for a path's device and inode numbers, either through a final link or for
 * the link itself.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

#include <string>

#include "platform/Unicode.h"

namespace {

std::optional<FileIdentity> IdentityOf(std::u16string_view path, bool followLinks) {
  if (path.empty()) return std::nullopt;
  const std::string native = ToUtf8(path);
  struct stat info {};
  // For a link whose target is gone, stat fails and gives nullopt, while lstat still finds the
  // link.
  if ((followLinks ? stat(native.c_str(), &info) : lstat(native.c_str(), &info)) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileIdentity> GetFileIdentity(std::u16string_view path) { return IdentityOf(path, true); }

std::optional<FileIdentity> GetEntryIdentity(std::u16string_view path) { return IdentityOf(path, false); }
