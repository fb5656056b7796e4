#pragma once
// Writing a file under a temporary name in its own folder and renaming it when complete,
// so that no half-written file is ever left under the final name.
#include <string>
#include <string_view>

// Creates a new, empty file with a unique hidden name in the folder of finalPath and
// returns its path; empty when it cannot be created.
std::u16string CreateTempFileBeside(std::u16string_view finalPath);
// Moves from over to (replacing to); false when it fails.
bool RenameFile(std::u16string_view from, std::u16string_view to);
// Removes a file; false when it fails (also when it is absent).
bool RemoveFile(std::u16string_view path);
