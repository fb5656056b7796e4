/*
 * Walks a folder tree with an explicit stack instead of recursion and collects the files with a
 * wanted extension. ListFolder reads and sorts one folder; ScanFolderFiles then filters its files
 * and pushes its subfolders for later. Paths on the stack end with "/", so a name can be appended
 * to them directly.
 */
#include "app/program/ScanFolderFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "baselib/StringHelpers.h"
#include "platform/FilePaths.h"
#include "platform/TextCase.h"

namespace fs = std::filesystem;

namespace {

struct FolderEntries {
  std::vector<std::u16string> files;    // every entry that is not a folder
  std::vector<std::u16string> folders;  // real subfolders, links to folders excluded
  bool complete = true;                 // false when the listing failed or broke off
};

// Empty lines are dropped and a "\r" at a line's end is removed: "mp3\r\nflac\n" gives "mp3" and
// "flac".
std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Windows lists names by their upper-case form (so "a" comes before "_"); equal forms
// keep a fixed order.
void SortAsWindows(std::vector<std::u16string>& names) {
  std::vector<std::pair<std::u16string, std::u16string>> keyed;
  keyed.reserve(names.size());
  for (std::u16string& name : names) {
    std::u16string key = name;
    UpperCaseText(key);
    keyed.emplace_back(std::move(key), std::move(name));
  }
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& entry : keyed) names.push_back(std::move(entry.second));
}

FolderEntries ListFolder(const std::u16string& folder) {
  FolderEntries entries;
  std::error_code error;
  fs::directory_iterator it(ToFsPath(folder), error);
  // A failed open or increment sets the error code instead of throwing. That ends the loop and
  // marks the listing incomplete, while the names read so far are kept.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code statusError;
    // This looks at the entry itself, so a link to a folder is not a directory here. The later
    // status call follows the link; a dangling link leads to no directory and so counts as a file.
    const fs::file_status own = it->symlink_status(statusError);
    if (statusError) continue;
    std::u16string name = FromFsPath(it->path().filename());
    if (fs::is_directory(own)) {
      entries.folders.push_back(std::move(name));
    } else if (!fs::is_directory(it->status(statusError))) {
      // A link to a folder is neither followed nor taken as a file.
      entries.files.push_back(std::move(name));
    }
  }
  entries.complete = !error;
  SortAsWindows(entries.files);
  SortAsWindows(entries.folders);
  return entries;
}

bool HasExtension(const std::u16string& name, const std::u16string& extension) {
  // The last dot counts: "a.tar.gz" has the extension "gz", and a name without a dot matches
  // nothing.
  const size_t dot = name.rfind(u'.');
  return dot != std::u16string::npos && EqualsNoCase(std::u16string_view(name).substr(dot + 1), extension);
}

}  // namespace

int ScanFolderFiles(const std::u16string& extensions, const std::u16string& folder,
                    std::vector<std::u16string>* result, std::vector<std::u16string>* unreadable) {
  if (result == nullptr || folder.empty() || extensions.empty()) return 0;
  const std::vector<std::u16string> wanted = SplitLines(extensions);
  std::u16string root = folder;
  if (root.back() != u'/') root += u'/';

  int appended = 0;
  // Depth first: a folder's subfolders are visited, in order, before its next sibling.
  std::vector<std::u16string> pending{root};
  while (!pending.empty()) {
    const std::u16string current = std::move(pending.back());
    pending.pop_back();
    FolderEntries entries = ListFolder(current);
    if (!entries.complete && unreadable != nullptr) unreadable->push_back(current);
    // The extensions form the outer loop, which groups a folder's files by extension. An extension
    // listed twice would append its files twice.
    for (const std::u16string& extension : wanted) {
      for (const std::u16string& name : entries.files) {
        if (!HasExtension(name, extension)) continue;
        result->push_back(current + name);
        ++appended;
      }
    }
    // Pushed in reverse because the stack gives back the last one first: of the folders a and b, a
    // is popped first, and everything below it is done before b.
    for (auto it = entries.folders.rbegin(); it != entries.folders.rend(); ++it)
      pending.push_back(current + *it + u'/');
  }
  return appended;
}
