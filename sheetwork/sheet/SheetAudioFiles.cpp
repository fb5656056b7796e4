#include "sheetwork/sheet/SheetAudioFiles.h"

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "sheetwork/sheet/AudioExtensions.h"
#include "sheetwork/sheet/SheetFilePath.h"

namespace {

std::optional<std::u16string> FindSheetFile(std::u16string_view sheetPath, std::u16string_view sheetFolder) {
  const std::optional<std::u16string> local = SheetPathToLocal(sheetPath, sheetFolder);
  return local ? FindExistingFile(*local) : std::nullopt;
}

// The FILE's name (as it now stands) under each audio extension, first in its own folder,
// then in the sheet's folder. `inOwnFolder` tells where it was found.
std::optional<std::u16string> FindUnderAudioExtensions(CUE_File& file, std::u16string_view ownFolder,
                                                       std::u16string_view sheetFolder, bool& inOwnFolder) {
  const std::optional<std::u16string> ownLocal =
      ownFolder.empty() ? std::nullopt : SheetPathToLocal(ownFolder, sheetFolder);
  for (std::u16string_view extension : AudioExtensions) {
    file.Name.SetExtension(extension);
    if (ownLocal) {
      const std::u16string candidate = *ownLocal + (ownLocal->back() == u'/' ? u"" : u"/") + file.Name.Name;
      inOwnFolder = true;
      if (auto found = FindExistingFile(candidate)) return found;
    }
    inOwnFolder = false;
    if (auto found = FindSheetFile(file.Name.Name, sheetFolder)) return found;
  }
  return std::nullopt;
}

}  // namespace

SheetAudioFilesResult FindSheetAudioFiles(CUE_Sheet& sheet, std::u16string_view sheetFolder,
                                          const ChooseMissingAudioFile& choose) {
  SheetAudioFilesResult result;
  for (auto& entry : sheet.Files) {
    CUE_File& file = *entry;
    // What the sheet writes for the file found: as it stood when found at once, else the
    // folder it was found in as the sheet spelled it (none for the sheet's folder).
    if (auto found = FindSheetFile(file.Name.Path, sheetFolder)) {
      file.SheetPath = file.Name.Path;
      file.Name.SetPath(*found);
      continue;
    }
    const std::u16string ownFolder = file.Name.Folder;
    const std::u16string ownExtension = file.Name.Extension;
    file.Name.SetFolder(sheetFolder);
    bool inOwnFolder = false;
    std::optional<std::u16string> found = FindExistingFile(file.Name.Path);
    if (!found) found = FindUnderAudioExtensions(file, ownFolder, sheetFolder, inOwnFolder);
    if (!found) {
      file.Name.SetExtension(ownExtension);
      if (choose) {
        if (std::optional<std::u16string> chosen = choose(file)) {
          file.Name.SetPath(*chosen);
          result.Modified = true;
          found = FindExistingFile(*chosen);
        }
      }
      if (found) {
        file.Name.SetPath(*found);
        file.SheetPath.clear();
        continue;
      }
      result.AllFound = false;
      result.MissingPath = file.Name.Path;
      return result;
    }
    file.Name.SetPath(*found);
    file.SheetPath = (inOwnFolder ? ownFolder : std::u16string()) + file.Name.Name;
  }
  return result;
}

const CUE_File* FirstUnsupportedFile(const CUE_Sheet& sheet) {
  for (const auto& file : sheet.Files)
    if (!IsSupportedAudioFile(file->Name.Path)) return file.get();
  return nullptr;
}
