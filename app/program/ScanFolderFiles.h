#pragma once
// The recursive search of the folder scan. Appends to `result` the full path of every
// file below `folder` (which ends with "/") whose extension is one of `extensions` (one
// a line, without the dot; compared in any case) and returns how many it appended.
// Order: the folder's own files first, then each subfolder in turn, depth first; within
// one folder all files of the first extension, then those of the second, and so on;
// names in the case-insensitive order Windows lists them in. Links to folders are not
// followed, so a link loop ends; a folder that cannot be listed (wholly or in part) is
// passed over and, when `unreadable` is given, its path (ending with "/") appended there.
// 0, appending nothing, when an argument is missing.
#include <string>
#include <vector>

int ScanFolderFiles(const std::u16string& extensions, const std::u16string& folder,
                    std::vector<std::u16string>* result, std::vector<std::u16string>* unreadable = nullptr);
