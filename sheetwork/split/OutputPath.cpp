#include "sheetwork/split/OutputPath.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "baselib/StringHelpers.h"
#include "platform/FilePaths.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::vector<std::u16string> Components(std::u16string_view name) {
  std::vector<std::u16string> parts(1);
  for (char16_t c : name) {
    if (IsSeparator(c)) {
      parts.emplace_back();
    } else {
      parts.back() += c < 0x20 || c == 0x7F ? u'-' : c;
    }
  }
  return parts;
}

bool IsPlaceholderComponent(const std::u16string& part) { return part.empty() || part == u"." || part == u".."; }

bool IsDirectory(std::u16string_view path) {
  std::error_code error;
  return fs::is_directory(ToFsPath(path), error);
}

}  // namespace

std::optional<std::u16string> OutputPathInside(std::u16string_view folder, std::u16string_view name,
                                               std::u16string_view extension, std::u16string_view fallback) {
  if (folder.empty()) return std::nullopt;
  std::vector<std::u16string> parts = Components(name);
  std::u16string file = parts.back();
  parts.pop_back();
  if (IsPlaceholderComponent(file)) file = fallback;

  std::u16string path = WithTrailingSeparator(folder);
  for (const std::u16string& part : parts)
    if (!IsPlaceholderComponent(part)) path += part + u'/';
  path += file;
  path += extension;

  // Whatever the components were, the result must lie below the folder.
  const fs::path base = ToFsPath(folder).lexically_normal();
  const fs::path result = ToFsPath(path).lexically_normal();
  const fs::path inside = result.lexically_relative(base);
  if (inside.empty() || *inside.begin() == ".." || *inside.begin() == "." || file.empty()) return std::nullopt;
  return path;
}

std::u16string RelativeOutputPath(std::u16string_view target, std::u16string_view base) {
  const fs::path relative = ToFsPath(target).lexically_normal().lexically_relative(ToFsPath(base).lexically_normal());
  return relative.empty() ? std::u16string(target) : FromFsPath(relative);
}

std::u16string FolderOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

std::u16string WithTrailingSeparator(std::u16string_view folder) {
  std::u16string out(folder);
  if (!out.empty() && !IsSeparator(out.back())) out += u'/';
  return out;
}

std::u16string ExistingOutputFolder(std::u16string_view last, std::u16string_view sheetFolder) {
  std::u16string folder(last);
  while (!folder.empty() && !IsDirectory(folder)) {
    while (!folder.empty() && folder.back() == u'/') folder.pop_back();
    const size_t slash = folder.rfind(u'/');
    folder.resize(slash == std::u16string::npos ? 0 : slash);
  }
  // The root alone is no place for a split's files.
  const bool onlyRoot = folder.find_first_not_of(u'/') == std::u16string::npos;
  return onlyRoot ? WithTrailingSeparator(sheetFolder) : WithTrailingSeparator(folder);
}

std::u16string FixedOutputFolder(std::u16string_view value, std::u16string_view sheetFolder) {
  std::u16string folder(value);
  TrimBlanks(folder);
  return folder.empty() ? WithTrailingSeparator(sheetFolder) : WithTrailingSeparator(folder);
}

bool CreateFolders(std::u16string_view folder) {
  if (folder.empty()) return true;
  std::error_code error;
  fs::create_directories(ToFsPath(folder), error);
  return IsDirectory(folder);
}
