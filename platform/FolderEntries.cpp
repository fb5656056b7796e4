#include "platform/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

std::vector<std::string> FolderEntries(int folder) {
  std::vector<std::string> names;
  // A descriptor of its own, so the caller's keeps its place and stays open.
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return names;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}
