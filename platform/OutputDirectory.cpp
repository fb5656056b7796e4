/*
 * Holds one output folder open as a descriptor and resolves output paths below it by opening one
 * component after another. OpenFolderOf checks the path as text first, then walks its sub-folders
 * with OpenSubFolder and hands the last descriptor to the caller. The constructor and OpenFolderOf
 * both call RemoveAbandonedParts, which uses a locked set so that each folder is cleaned once per
 * object.
 */
#include "platform/OutputDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/FolderEntries.h"
#include "platform/PartFolder.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

namespace {

// Opens (creating when missing) one sub-folder of `parent`; never through a link.
int OpenSubFolder(int parent, const std::string& name) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(parent, name.c_str(), flags);
  // EEXIST means something took the name since the first open, perhaps another track's thread; the
  // second open uses the same flags, so a link there is still refused.
  if (fd < 0 && errno == ENOENT) {
    if (mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
    fd = openat(parent, name.c_str(), flags);
  }
  return fd;
}

}  // namespace

OutputDirectory::OutputDirectory(std::u16string_view folder) : path_(folder) {
  // The closing slash makes the prefix test in OpenFolderOf match whole components: "out/" is no
  // prefix of "output/a.wav".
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

  // A duplicate, so the loop can close each folder it leaves, and the caller the last one, while
  // fd_ stays open.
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
  if (fstat(folder, &self) != 0) return;
  {
    const std::lock_guard<std::mutex> guard(cleanedLock_);
    // The lock covers the set alone, so a second thread goes on without waiting for the first
    // one's cleaning.
    if (!cleaned_.insert({static_cast<uint64_t>(self.st_dev), static_cast<uint64_t>(self.st_ino)}).second) return;
  }
  for (const std::string& name : FolderEntries(folder)) RemoveAbandonedPart(folder, name);
}
