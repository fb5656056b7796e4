#pragma once
// The folder chooser of the split, the configuration and the folder scan: shows the
// chooser over `owner` with `title`, starting at `path`. On a choice, `path` becomes
// the chosen folder with a trailing "/" and the result is true; on cancel it stays.
#include <string>

class QWidget;

bool ChooseFolder(QWidget* owner, const std::u16string& title, std::u16string& path);
