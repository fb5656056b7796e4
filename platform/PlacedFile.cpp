#include "platform/PlacedFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/NumberedFileName.h"
#include "platform/OutputDirectory.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

namespace {

std::u16string FolderPart(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Moves from to to, never replacing an existing to: renameat2 where the file system has
// it, else a hard link and the removal of the old name. 0, or the errno.
int MoveWithoutReplacing(int folder, const char* from, const char* to) {
  if (syscall(SYS_renameat2, folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (linkat(folder, from, folder, to, 0) != 0) return errno;
  unlinkat(folder, from, 0);
  return 0;
}

}  // namespace

PlacedFile::~PlacedFile() { Discard(); }

bool PlacedFile::Begin(const OutputDirectory* root, std::u16string_view finalPath) {
  Discard();
  if (!root) {
    ownRoot_ = std::make_unique<OutputDirectory>(FolderPart(finalPath));
    root = ownRoot_.get();
  }
  root_ = root;
  folder_ = root->OpenFolderOf(finalPath, finalName_);
  if (folder_ < 0) return false;
  finalPath_ = finalPath;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    tempName_ = PartFileName();
    const int fd = openat(folder_, tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // Locked before anyone may take it for a killed split's file: a split that cleaned it
    // away first leaves it without a name, and another one is made.
    fd_ = fd;
    if (flock(fd, LOCK_EX) != 0 || !StillOurs()) {
      close(fd);
      fd_ = -1;
    }
  }
  if (fd_ < 0) {
    Close();
    return false;
  }
  writerPath_ = FromUtf8("/proc/self/fd/" + std::to_string(fd_));
  return true;
}

bool PlacedFile::StillOurs() const {
  struct stat held {};
  struct stat named {};
  return fd_ >= 0 && fstat(fd_, &held) == 0 &&
         fstatat(folder_, tempName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named);
}

PlacedFile::Outcome PlacedFile::Commit(bool noReplace, std::u16string& finalPath,
                                       const std::function<bool(const FileIdentity&)>& alsoProtected) {
  if (!Active()) return Outcome::Failed;
  Outcome outcome = Outcome::Failed;
  if (!StillOurs()) {
    Close();
    return outcome;
  }
  if (noReplace) {
    for (int n = 0; n < INT_MAX && outcome == Outcome::Failed; ++n) {
      const std::u16string path = n == 0 ? finalPath_ : NumberedFileName(finalPath_, n);
      const std::string name = n == 0 ? finalName_ : ToUtf8(NumberedFileName(FromUtf8(finalName_), n));
      const int error = MoveWithoutReplacing(folder_, tempName_.c_str(), name.c_str());
      if (error == 0) {
        finalPath = path;
        outcome = Outcome::Placed;
      } else if (error != EEXIST) {
        break;
      }
    }
  } else {
    // What the name holds now, right before it is replaced.
    struct stat there {};
    if (fstatat(folder_, finalName_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
      const FileIdentity identity{static_cast<uint64_t>(there.st_dev), static_cast<uint64_t>(there.st_ino)};
      if (root_->IsProtected(identity) || (alsoProtected && alsoProtected(identity)))
        outcome = Outcome::WouldReplaceProtected;
    }
    if (outcome != Outcome::WouldReplaceProtected &&
        renameat(folder_, tempName_.c_str(), folder_, finalName_.c_str()) == 0) {
      finalPath = finalPath_;
      outcome = Outcome::Placed;
    }
  }
  if (outcome == Outcome::Placed) Close();
  else if (outcome == Outcome::Failed) Discard();
  return outcome;
}

void PlacedFile::Discard() {
  if (fd_ >= 0 && StillOurs()) unlinkat(folder_, tempName_.c_str(), 0);
  Close();
}

void PlacedFile::Close() {
  if (fd_ >= 0) close(fd_);
  if (folder_ >= 0) close(folder_);
  fd_ = folder_ = -1;
  tempName_.clear();
  writerPath_.clear();
}
