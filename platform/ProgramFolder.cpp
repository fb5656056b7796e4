/*
 * Resolves the kernel's link to the running executable and drops its last component; a link that
 * cannot be read gives an empty string.
 */
#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/FilePaths.h"

std::u16string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.has_parent_path()) return {};
  std::u16string folder = FromFsPath(self.parent_path());
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  return folder;
}
