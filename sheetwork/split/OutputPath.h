#pragma once
// Output paths of a split. Names come from masks filled with sheet and tag text, which is
// outside input: such a name may never leave the chosen output folder. Its components
// (separated by '\' as masks write them, or '/') lose '.', '..' and empty components, control
// characters and the bidirectional controls become '-', a component too long for the file
// system is shortened (a file's name before its extension), a component that begins like
// the split's own temporary names (".korvalin-") gets a "_" before it, and the result is
// checked to lie inside the folder. Sub-folders that a mask names stay.
#include <optional>
#include <string>
#include <string_view>

// folder (ending with '/') + the name's sanitised folders + its file name + extension.
// A file name that is empty, "." or ".." is replaced by `fallback`. Nothing when the path
// would not lie inside the folder.
std::optional<std::u16string> OutputPathInside(std::u16string_view folder, std::u16string_view name,
                                               std::u16string_view extension, std::u16string_view fallback);

// The path of `target` relative to the folder `base` (ending with '/'), with '/'
// separators: how a playlist or a new sheet names a track.
std::u16string RelativeOutputPath(std::u16string_view target, std::u16string_view base);

// The folder part of a path, through its last '/'; empty when it has none.
std::u16string FolderOf(std::u16string_view path);

// A folder with a trailing '/' (none added to an empty text or one that ends with '/' or '\').
std::u16string WithTrailingSeparator(std::u16string_view folder);

// The output folder remembered from the last split, or the nearest existing folder above it
// (its last component cut off again and again); the sheet's folder when none is left but
// the root. Ends with '/'.
std::u16string ExistingOutputFolder(std::u16string_view last, std::u16string_view sheetFolder);

// The configured fixed folder, trimmed, with its separator; the sheet's folder when empty.
std::u16string FixedOutputFolder(std::u16string_view value, std::u16string_view sheetFolder);

// Creates the folder with every missing level; true when it exists afterwards.
bool CreateFolders(std::u16string_view folder);
