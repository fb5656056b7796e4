#pragma once
// The folder of the last folder scan of this run, ending with "/"; the next folder chooser
// opens on it. Empty at start and never stored.
#include <string>

extern std::u16string ScanFolder;
