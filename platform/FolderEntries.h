#pragma once
// The names in a folder reached through its descriptor.
#include <string>
#include <vector>

// Every entry's name but "." and ".."; empty when the folder cannot be listed.
std::vector<std::string> FolderEntries(int folder);
