#pragma once
// The text of the working sheet as Save and Save as write it. Saved in the sheet's own
// folder, each FILE line names its audio file as the sheet did, folder and separators
// included. Saved into another folder, where those relative paths would name nothing, a
// file the sheet named is named by its absolute path instead, so the copy still names the
// same audio; a file the user chose in place of a missing one keeps its name alone.
#include <string>
#include <string_view>

class CUE_Sheet;

// `sheetFolder` is the folder the sheet was read from (its FILE paths count from there).
std::u16string SheetTextToSave(const CUE_Sheet& sheet, std::u16string_view sheetFolder, std::u16string_view targetPath);
