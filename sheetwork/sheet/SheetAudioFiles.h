#pragma once
// Makes every FILE of a freshly opened sheet point to an existing audio file: the path as
// the sheet gives it, then the file's name in the sheet's folder, then the name under each
// of the sixteen audio extensions in the FILE's own folder and in the sheet's folder, and
// last the user's choice. A file found on the way takes its place in the FILE without
// marking the sheet modified; a file the user chose marks it modified. Each FILE found
// keeps in SheetPath how the sheet names it from its folder, so that a saved sheet names it
// so again: the path as written, or the name found under the folder it was found in as
// the sheet wrote that folder; a file the user chose keeps none (its name alone).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CUE_File;
class CUE_Sheet;

// Asked for a FILE whose audio file was not found (its path now names the file in the
// sheet's folder): the chosen path, or nothing when the user cancelled.
using ChooseMissingAudioFile = std::function<std::optional<std::u16string>(const CUE_File& file)>;

struct SheetAudioFilesResult {
  bool AllFound = true;
  bool Modified = false;       // the user chose a file
  std::u16string MissingPath;  // the path of the FILE that stayed missing, as it then stood
};

SheetAudioFilesResult FindSheetAudioFiles(CUE_Sheet& sheet, std::u16string_view sheetFolder,
                                          const ChooseMissingAudioFile& choose);

// The first FILE whose extension is not one of the audio extensions; null when all are.
const CUE_File* FirstUnsupportedFile(const CUE_Sheet& sheet);
