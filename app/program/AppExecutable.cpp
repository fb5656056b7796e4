/*
 * Resolves the executable's link once, on the first call, and keeps the result, even an empty one
 * after an error.
 */
#include "app/program/AppExecutable.h"

#include <filesystem>
#include <system_error>

#include "platform/FilePaths.h"

const std::u16string& AppExecutable() {
  static const std::u16string path = [] {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::u16string() : FromFsPath(executable);
  }();
  return path;
}
