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
#include "platform/PartFolder.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

namespace {

std::u16string FolderPart(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

// Moves from (in `from`) to to (in `to`), never replacing an existing file: renameat2 where
// the file system has it, else a hard link and the removal of the old name. 0, or the errno.
int MoveWithoutReplacing(int from, const char* fromName, int to, const char* toName) {
  if (syscall(SYS_renameat2, from, fromName, to, toName, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (linkat(from, fromName, to, toName, 0) != 0) return errno;
  unlinkat(from, fromName, 0);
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
  for (int attempt = 0; attempt < 100 && part_ < 0; ++attempt) {
    partName_ = PartFileName();
    if (mkdirat(folder_, partName_.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      break;
    }
    part_ = openat(folder_, partName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Locked before it is marked as ours, so no split takes it for a killed split's folder:
    // when one cleaned it away first, it has no name any more, and another one is made.
    if (part_ >= 0 && (flock(part_, LOCK_EX) != 0 || !StillOurs())) {
      close(part_);
      part_ = -1;
    } else if (part_ >= 0 && !MarkPartFolder(part_)) {
      // Nothing can be written there (a full disk, a size limit): no use trying again.
      Discard();
      return false;
    }
  }
  const int file =
      part_ >= 0 ? openat(part_, PartInnerName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666) : -1;
  if (file < 0) {
    Discard();
    return false;
  }
  close(file);
  writerPath_ = FromUtf8("/proc/self/fd/" + std::to_string(part_) + "/" + PartInnerName);
  return true;
}

bool PlacedFile::StillOurs() const {
  struct stat held {};
  struct stat named {};
  return part_ >= 0 && fstat(part_, &held) == 0 &&
         fstatat(folder_, partName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

PlacedFile::Outcome PlacedFile::Commit(bool noReplace, std::u16string& finalPath,
                                       const std::function<bool(const FileIdentity&)>& alsoProtected, bool tidyLater) {
  if (!Active()) return Outcome::Failed;
  Outcome outcome = Outcome::Failed;
  if (noReplace) {
    for (int n = 0; n < INT_MAX && outcome == Outcome::Failed; ++n) {
      const std::u16string path = n == 0 ? finalPath_ : NumberedFileName(finalPath_, n);
      const std::string name = n == 0 ? finalName_ : ToUtf8(NumberedFileName(FromUtf8(finalName_), n));
      const int error = MoveWithoutReplacing(part_, PartInnerName, folder_, name.c_str());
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
        return Outcome::WouldReplaceProtected;
    }
    if (renameat(part_, PartInnerName, folder_, finalName_.c_str()) == 0) {
      finalPath = finalPath_;
      outcome = Outcome::Placed;
    }
  }
  if (outcome != Outcome::Placed || !tidyLater) Discard();
  return outcome;
}

void PlacedFile::Discard() {
  if (part_ >= 0) {
    RemovePartFiles(part_);
    if (StillOurs()) unlinkat(folder_, partName_.c_str(), AT_REMOVEDIR);
  }
  Close();
}

void PlacedFile::Close() {
  if (part_ >= 0) close(part_);
  if (folder_ >= 0) close(folder_);
  part_ = folder_ = -1;
  partName_.clear();
  writerPath_.clear();
}
