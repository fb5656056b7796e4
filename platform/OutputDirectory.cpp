#include "platform/OutputDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/TempFiles.h"
#include "platform/Unicode.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens (creating when missing) one sub-folder of `parent`; never through a link.
int OpenSubFolder(int parent, const std::string& name) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(parent, name.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    if (mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
    fd = openat(parent, name.c_str(), flags);
  }
  return fd;
}

// Calls `each` with the name of every entry of the folder but "." and "..".
template <typename Each>
void ForEachEntry(int folder, Each each) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") each(name);
  }
  closedir(dir);
}

}  // namespace

void EmptyFolder(int folder) {
  ForEachEntry(folder, [folder](const std::string& name) { unlinkat(folder, name.c_str(), 0); });
}

OutputDirectory::OutputDirectory(std::u16string_view folder) : path_(folder) {
  if (!path_.empty() && path_.back() != u'/') path_ += u'/';
  if (!path_.empty()) fd_ = open(ToUtf8(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0) RemoveAbandonedParts(fd_);
}

OutputDirectory::~OutputDirectory() {
  if (fd_ >= 0) close(fd_);
}

bool OutputDirectory::IsProtected(const FileIdentity& identity) const {
  return std::find(protected_.begin(), protected_.end(), identity) != protected_.end();
}

int OutputDirectory::OpenFolderOf(std::u16string_view path, std::string& name) const {
  if (fd_ < 0 || path.size() <= path_.size() || path.substr(0, path_.size()) != path_) return -1;
  const std::string inside = ToUtf8(path.substr(path_.size()));
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = inside.find('/', start)) != std::string::npos; start = slash + 1)
    parts.push_back(inside.substr(start, slash - start));
  name = inside.substr(start);
  if (name.empty() || name == "." || name == "..") return -1;

  int folder = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  for (const std::string& part : parts) {
    if (folder < 0) return -1;
    if (part.empty() || part == "." || part == "..") {
      close(folder);
      return -1;
    }
    const int next = OpenSubFolder(folder, part);
    close(folder);
    folder = next;
  }
  if (folder >= 0 && !parts.empty()) RemoveAbandonedParts(folder);
  return folder;
}

void OutputDirectory::RemoveAbandonedParts(int folder) const {
  struct stat self {};
  if (fstat(folder, &self) != 0 ||
      !cleaned_.insert({static_cast<uint64_t>(self.st_dev), static_cast<uint64_t>(self.st_ino)}).second)
    return;
  ForEachEntry(folder, [folder](const std::string& name) {
    if (!IsPartFileName(name)) return;
    const int part = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (part < 0) return;
    struct stat held {};
    struct stat named {};
    // A running split holds a lock on the private folder of each file it writes; only a
    // folder nobody holds, ours and still under that name, is left over from a split that
    // was killed.
    if (fstat(part, &held) == 0 && held.st_uid == geteuid() && flock(part, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named)) {
      EmptyFolder(part);
      unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
    close(part);
  });
}
