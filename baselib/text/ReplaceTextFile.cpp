#include "baselib/text/ReplaceTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/FilePaths.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

namespace {

// The file a write must end up in: the target itself, or what a link points to.
std::u16string RealTarget(const std::u16string& path) {
  std::error_code error;
  const std::filesystem::path fsPath = ToFsPath(path);
  if (!std::filesystem::is_symlink(fsPath, error)) return path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(fsPath, error);
  return error ? path : FromFsPath(resolved);
}

// An existing target must be a regular file that may be written: a file without any
// write permission counts as read-only, as Windows treats it, also for the super-user.
bool MayReplace(const std::string& target, bool& exists, mode_t& mode) {
  struct stat st {};
  exists = ::stat(target.c_str(), &st) == 0;
  if (!exists) return errno == ENOENT;
  mode = st.st_mode & 07777;
  if (!S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 0222) == 0) return false;
  return ::access(target.c_str(), W_OK) == 0;
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

}  // namespace

ReplaceTextResult ReplaceTextFile(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline,
                                  const std::function<bool(CTextFileWriter&)>& write) {
  if (path.empty()) return ReplaceTextResult::CannotOpen;
  const std::u16string target = RealTarget(path);
  const std::string target8 = ToUtf8(target);
  bool exists = false;
  mode_t mode = 0;
  if (!MayReplace(target8, exists, mode)) return ReplaceTextResult::CannotOpen;

  const std::u16string temp = TempNameBeside(target);
  if (temp.empty()) return ReplaceTextResult::CannotOpen;
  const std::string temp8 = ToUtf8(temp);
  // Made here, exclusively, so the writer never opens a file that someone else put there.
  const int made = ::open(temp8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (made < 0) return ReplaceTextResult::CannotOpen;
  ::close(made);

  CTextFileWriter writer;
  if (!writer.Open(temp, codePage, encoding, newline)) {
    RemoveFile(temp);
    return ReplaceTextResult::CannotOpen;
  }
  bool ok = !write || write(writer);
  ok = writer.Close() && ok;
  if (ok && exists) ok = ::chmod(temp8.c_str(), mode) == 0;
  if (ok) ok = SyncFile(temp8);
  if (ok) ok = RenameFile(temp, target);
  if (!ok) {
    RemoveFile(temp);
    return ReplaceTextResult::WriteFailed;
  }
  return ReplaceTextResult::Written;
}
