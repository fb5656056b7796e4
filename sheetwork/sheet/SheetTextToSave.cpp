/*
 * Produces the text of a sheet for a given target path. The target's folder is compared with the
 * sheet's own: when they match, the sheet is written out as it stands, otherwise the audio paths
 * are made absolute in a working copy first.
 */
#include "sheetwork/sheet/SheetTextToSave.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Filename.h"
#include "baselib/cue/CUE_Sheet.h"
#include "platform/FilePaths.h"

namespace fs = std::filesystem;

namespace {

bool SameFolder(std::u16string_view a, std::u16string_view b) {
  struct stat first {};
  struct stat second {};
  const std::string pathA = ToFsPath(a.empty() ? u"." : a).string();
  const std::string pathB = ToFsPath(b.empty() ? u"." : b).string();
  // Device and inode decide when both folders can be examined, so a link or another spelling of
  // one folder still matches; otherwise the normalised spellings are compared.
  if (stat(pathA.c_str(), &first) == 0 && stat(pathB.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  return fs::path(pathA).lexically_normal() == fs::path(pathB).lexically_normal();
}

// The file's absolute path, its folder resolved as the system resolves it (so a ".." after
// a link names what it names now), the file's own name kept.
std::u16string AbsolutePathOf(const std::u16string& path) {
  const fs::path file = ToFsPath(path);
  std::error_code error;
  const fs::path folder = fs::canonical(file.parent_path().empty() ? fs::path(".") : file.parent_path(), error);
  // When the folder cannot be resolved, the path is made absolute by spelling alone: from /m,
  // x/../a.wav gives /m/a.wav.
  return error ? FromFsPath(fs::absolute(file, error).lexically_normal()) : FromFsPath(folder / file.filename());
}

}  // namespace

std::u16string SheetTextToSave(const CUE_Sheet& sheet, std::u16string_view sheetFolder,
                               std::u16string_view targetPath) {
  if (SameFolder(sheetFolder, CUE_Filename(targetPath).Folder)) return sheet.ToText(0);
  CUE_Sheet copy(sheet);
  for (auto& file : copy.Files)
    if (!file->SheetPath.empty()) file->SheetPath = AbsolutePathOf(file->Name.Path);
  return copy.ToText(0);
}
