/*
 * Finds a name that is free on disk and by the caller's own test, trying the path first and then
 * numbered variants. Nothing is created, so the answer holds only for the moment of the check.
 */
#include "sheetwork/split/MakeUniqueFileName.h"

#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/FilePaths.h"
#include "platform/NumberedFileName.h"

namespace fs = std::filesystem;

namespace {

enum class NameState { Free, Taken, Unknown };

NameState StateOf(const std::u16string& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(ToFsPath(path), error);
  // Tested before the error, because a missing path may set the error code too.
  if (status.type() == fs::file_type::not_found) return NameState::Free;
  if (error) return NameState::Unknown;
  return NameState::Taken;
}

}  // namespace

std::u16string MakeUniqueFileName(const std::u16string& path) { return MakeUniqueFileName(path, {}); }

std::u16string MakeUniqueFileName(const std::u16string& path,
                                  const std::function<bool(const std::u16string&)>& alsoTaken) {
  const auto taken = [&](const std::u16string& name) {
    // Unknown counts as not taken, or an unreadable folder would send the loop through every
    // number.
    return (alsoTaken && alsoTaken(name)) || StateOf(name) == NameState::Taken;
  };
  if (!taken(path)) return path;

  for (int n = 1; n < INT_MAX; ++n) {
    std::u16string candidate = NumberedFileName(path, n);
    if (!taken(candidate)) return candidate;
  }
  return path;
}
