/*
 * Lists the candidate mimeapps.list paths, reads a type's default from one file's text and
 * rewrites that text with a new default. It works on strings and paths and touches no file itself.
 * Reading and rewriting both go through SplitKeyFile and match the same group and key, so an entry
 * written here is found again by the reader.
 */
#include "platform/MimeAppsList.h"

#include <algorithm>

#include "platform/KeyFileText.h"

namespace {

constexpr std::string_view kDefaults = "Default Applications";

void AddFolderFiles(const std::filesystem::path& folder, const XdgFolders& folders,
                    std::vector<std::filesystem::path>& files) {
  if (folder.empty()) return;
  for (const std::string& desktop : folders.Desktops) files.push_back(folder / (desktop + "-mimeapps.list"));
  files.push_back(folder / "mimeapps.list");
}

}  // namespace

std::vector<std::filesystem::path> MimeAppsListFiles(const XdgFolders& folders) {
  std::vector<std::filesystem::path> files;
  AddFolderFiles(folders.ConfigHome, folders, files);
  for (const auto& folder : folders.ConfigDirs) AddFolderFiles(folder, folders, files);
  if (!folders.DataHome.empty()) AddFolderFiles(folders.DataHome / "applications", folders, files);
  for (const auto& folder : folders.DataDirs) AddFolderFiles(folder / "applications", folders, files);
  return files;
}

std::optional<std::vector<std::string>> DefaultApplicationsOf(std::string_view text, std::string_view mimeType) {
  const std::optional<std::string_view> value = ReadKeyFileValue(SplitKeyFile(text), kDefaults, mimeType);
  // A key with an empty value passes this test and gives an empty list, which differs from a
  // missing key.
  if (!value) return std::nullopt;
  std::vector<std::string> ids;
  std::string_view rest = *value;
  while (!rest.empty()) {
    const size_t semicolon = rest.find(';');
    std::string_view id = rest.substr(0, semicolon);
    while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.remove_prefix(1);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
    // Empty pieces are dropped, so "a.desktop;;b.desktop;" gives two ids.
    if (!id.empty()) ids.emplace_back(id);
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return ids;
}

std::string WithDefaultApplication(std::string_view text, std::string_view mimeType, std::string_view desktopId) {
  const std::vector<KeyFileLine> lines = SplitKeyFile(text);
  const std::string entry = std::string(mimeType) + "=" + std::string(desktopId) + ";";
  // New lines take the file's own line ends.
  const std::string newline = !lines.empty() && lines.front().Ending == "\r\n" ? "\r\n" : "\n";
  const auto names = [&](const KeyFileLine& line) { return line.IsEntry && line.Group == kDefaults && line.Key == mimeType; };
  const bool named = std::any_of(lines.begin(), lines.end(), names);

  // Without a line to replace, the entry goes after the last entry of the first
  // defaults group, or after its header.
  size_t after = lines.size();
  // With a header at 0, entries at 1 and 2, a blank line at 3 and the next header at 4, the result
  // is 2: the new line joins the entries, above the blank. If the type is already named, the index
  // stays at lines.size() and nothing is inserted below.
  for (size_t i = 0; !named && i < lines.size(); ++i) {
    if (!lines[i].IsHeader || lines[i].Group != kDefaults) continue;
    after = i;
    for (size_t j = i + 1; j < lines.size() && !lines[j].IsHeader; ++j) {
      if (lines[j].IsEntry) after = j;
    }
    break;
  }

  std::string result;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Every duplicate is replaced, since the reader takes the last one and an old value left there
    // would win.
    result += names(lines[i]) ? entry : std::string(lines[i].Text);
    result += lines[i].Ending;
    if (i != after) continue;
    // A last line without its LF gets one before the new line.
    if (!result.ends_with('\n')) result += result.ends_with('\r') ? "\n" : newline;
    result += entry + newline;
  }
  if (named || after < lines.size()) return result;

  // A text ending in a lone CR needs only the LF to complete its line end.
  if (!result.empty() && !result.ends_with('\n')) result += result.ends_with('\r') ? "\n" : newline;
  // A blank line sets the new group apart, unless the text is empty or its last line is already
  // blank.
  if (!lines.empty() && !lines.back().Text.empty()) result += newline;
  return result + "[" + std::string(kDefaults) + "]" + newline + entry + newline;
}
