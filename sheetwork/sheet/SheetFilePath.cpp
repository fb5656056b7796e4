/*
 * Turns a path from a sheet into an existing local file in two steps. SheetPathToLocal works on
 * the text alone; FindExistingFile then asks the disk, first for the path as spelled and then
 * component by component without regard to case. The file system queries take an error code, so a
 * folder that cannot be read counts as no match instead of throwing.
 */
#include "sheetwork/sheet/SheetFilePath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/FilePaths.h"
#include "platform/TextCase.h"

namespace fs = std::filesystem;

namespace {

// "C:x.wav" without a separator counts as well, while "Disc:1.wav" does not, its colon not being
// the second character.
bool HasDrivePrefix(std::u16string_view path) {
  return path.size() >= 2 && path[1] == u':' &&
         ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

std::u16string WithSlashes(std::u16string_view path) {
  std::u16string out(path);
  std::replace(out.begin(), out.end(), u'\\', u'/');
  return out;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool IsDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// The entries of `folder` whose names match `name` without regard to case, in name order.
std::vector<fs::path> CaseInsensitiveMatches(const fs::path& folder, std::u16string_view name) {
  std::vector<fs::path> matches;
  std::error_code error;
  // A relative path starts from an empty base. It is listed as ".", but the matches are joined to
  // the empty base, so the result stays relative.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path entry = it->path().filename();
    if (EqualsNoCase(FromFsPath(entry), name)) matches.push_back(folder / entry);
  }
  // The directory iterator gives no fixed order; sorting makes the choice among several matches
  // repeatable.
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace

std::optional<std::u16string> SheetPathToLocal(std::u16string_view sheetPath, std::u16string_view sheetFolder) {
  // The leading backslash must be tested before the conversion, which would turn "\Music" into
  // "/Music", a path from the local root.
  if (sheetPath.empty() || HasDrivePrefix(sheetPath) || sheetPath.front() == u'\\') return std::nullopt;
  std::u16string path = WithSlashes(sheetPath);
  if (path.front() == u'/' || sheetFolder.empty()) return path;
  std::u16string folder = WithSlashes(sheetFolder);
  // "CD1\01.wav" in "/music" gives "/music/CD1/01.wav".
  if (folder.back() != u'/') folder += u'/';
  return folder + path;
}

std::optional<std::u16string> FindExistingFile(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  const fs::path given = ToFsPath(path);
  if (IsRegularFile(given)) return std::u16string(path);

  // Walk the components, taking each as spelled when it exists, else a case-insensitive
  // match; a component may match several entries ("A" and "a"), so each is tried.
  std::vector<fs::path> parts;
  for (const fs::path& part : given.relative_path()) parts.push_back(part);
  if (parts.empty()) return std::nullopt;

  // The search starts at the root, which is empty for a relative path.
  std::vector<fs::path> candidates = {given.root_path()};
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::vector<fs::path> next;
    for (const fs::path& base : candidates) {
      const fs::path exact = base / parts[i];
      // The directory iterator does not list "." and "..", so they are taken as they stand.
      const bool special = parts[i] == "." || parts[i] == "..";
      std::vector<fs::path> options;
      if (special || Exists(exact)) options.push_back(exact);
      if (!special)
        for (fs::path& match : CaseInsensitiveMatches(base, FromFsPath(parts[i])))
          if (match != exact) options.push_back(std::move(match));
      for (fs::path& option : options) {
        // Folders that match are all carried on: with "CD" and "cd" both present and x.wav only in
        // "cd", the last component drops "CD" and finds "cd/x.wav".
        if (last ? IsRegularFile(option) : IsDirectory(option)) next.push_back(std::move(option));
      }
    }
    // Bounded: a folder holds few names that differ only in case.
    if (next.size() > 64) next.resize(64);
    candidates = std::move(next);
    if (candidates.empty()) return std::nullopt;
  }
  // Exact spellings are added before other matches of the same base, so the front candidate
  // prefers them from the first component on.
  return FromFsPath(candidates.front());
}
