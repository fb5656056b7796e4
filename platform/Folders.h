#pragma once
// Folders the program creates for its own data.
#include <string>
#include <string_view>

// Creates the folder and every missing parent, each new one with `mode` (the process's
// umask still applies); an existing folder counts as created. The path is the program's
// UTF-16 text; a trailing '/' is allowed.
bool CreateFolderTree(std::u16string_view path, unsigned mode = 0777);

// The per-user data folder of the program, "$XDG_DATA_HOME/korvalin/" (by default
// "$HOME/.local/share/korvalin/"), with a trailing '/'; empty when neither variable
// gives an absolute path. Used instead of a shared temporary folder, where another local
// user could plant files.
std::u16string UserDataFolder();
