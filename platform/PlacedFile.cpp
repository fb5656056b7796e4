/*
 * Writes an output inside a locked private folder and renames it into the output's folder once it
 * is complete. Begin opens both folders and creates the file, the writer fills it through
 * WriterPath, and Commit renames it. Discard removes the private folder and closes both
 * descriptors; it runs at the start of Begin, on failure and in the destructor, so an object can
 * be used again.
 */
#include "platform/PlacedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/NumberedFileName.h"
#include "platform/OutputDirectory.h"
#include "platform/PartFolder.h"
#include "platform/RenameWithoutReplacing.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

namespace {

std::u16string FolderPart(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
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
  part_ = MakePartFolder(folder_, partName_);
  // The private folder keeps others out, so the file itself can have the usual mode 0666 less the
  // umask, which it keeps after the rename.
  const int file =
      part_ >= 0 ? openat(part_, PartInnerName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666) : -1;
  if (file < 0) {
    Discard();
    return false;
  }
  close(file);
  // This path leads through the open descriptor, so it works only until Close and only within this
  // process.
  writerPath_ = FromUtf8("/proc/self/fd/" + std::to_string(part_) + "/" + PartInnerName);
  return true;
}

PlacedFile::Outcome PlacedFile::Commit(bool noReplace, std::u16string& finalPath,
                                       const std::function<bool(const FileIdentity&)>& alsoProtected, bool tidyLater) {
  if (!Active()) return Outcome::Failed;
  Outcome outcome = Outcome::Failed;
  if (noReplace) {
    // Tries the plain name, then number 1, 2 and so on; just EEXIST leads to another try, since
    // other errors would not go away with a new name.
    for (int n = 0; n < INT_MAX && outcome == Outcome::Failed; ++n) {
      const std::u16string path = n == 0 ? finalPath_ : NumberedFileName(finalPath_, n);
      const std::string name = n == 0 ? finalName_ : ToUtf8(NumberedFileName(FromUtf8(finalName_), n));
      const int error = RenameWithoutReplacing(part_, PartInnerName, folder_, name.c_str());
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
  // Must come before Close: the removal works through both descriptors and relies on the lock that
  // part_ holds.
  if (part_ >= 0) RemovePartFolder(folder_, part_, partName_);
  Close();
}

void PlacedFile::Close() {
  if (part_ >= 0) close(part_);
  if (folder_ >= 0) close(folder_);
  part_ = folder_ = -1;
  partName_.clear();
  writerPath_.clear();
}
