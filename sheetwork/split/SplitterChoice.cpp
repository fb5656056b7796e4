/*
 * Reduces each FILE's path to what decides its splitter and compares all of them with the first.
 */
#include "sheetwork/split/SplitterChoice.h"

#include <string>

#include "audio/AudioSplitterFactory.h"
#include "baselib/cue/CUE_Sheet.h"

namespace {

// What decides the splitter of a path: the table's factory, else the extension itself.
struct SplitterKind {
  SplitterFactory Create = nullptr;
  std::u16string Extension;
  bool operator==(const SplitterKind&) const = default;
};

// A table match drops the extension, so two extensions with one factory compare equal. Without a
// match the extension stays and must itself be equal.
SplitterKind KindOf(const std::u16string& path) {
  SplitterKind kind{nullptr, SplitterExtension(path)};
  for (const AudioFormatEntry& entry : AudioFormatTable())
    if (entry.Extension == kind.Extension && entry.Create) return {entry.Create, {}};
  return kind;
}

}  // namespace

bool AllFilesShareSplitter(const CUE_Sheet& sheet) {
  // Returning here keeps GetFile(0) from being used on an empty sheet.
  if (sheet.FileCount() == 0) return true;
  const SplitterKind first = KindOf(sheet.GetFile(0)->Name.Path);
  for (const auto& file : sheet.Files)
    if (!(KindOf(file->Name.Path) == first)) return false;
  return true;
}
