#pragma once
// How a path written in a cue sheet names a file on this system. Sheets written on
// Windows say "CD1\01.wav" or "C:\Music\x.wav", so '\' separates as '/' does; a relative
// path counts from the sheet's folder, never from the program's current folder; and a
// drive prefix ("C:") or a path rooted at '\' names a Windows drive that has no place
// here.
#include <optional>
#include <string>
#include <string_view>

// The local path of a sheet's path (a file or a folder), with '/' separators; nothing
// for an empty path or one that names a Windows drive. `sheetFolder` is the folder of the
// sheet, with or without its trailing separator; empty means the current folder.
std::optional<std::u16string> SheetPathToLocal(std::u16string_view sheetPath, std::u16string_view sheetFolder);

// The path of an existing regular file (or a link to one): the path itself when it names
// one, else the same path with each component that does not exist as spelled replaced by
// the first entry of its folder, in name order, that matches it without regard to case,
// as Windows would find it. Nothing when no such file exists.
std::optional<std::u16string> FindExistingFile(std::u16string_view path);
