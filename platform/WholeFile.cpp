/*
 * Reads a regular file up to a size limit, and writes one by way of a temporary file in the same
 * folder. Both writers go through WriteWhole, which creates the temporary file, fills it, syncs
 * it, closes it and only then gives it the final name. Placing decides whether that last step may
 * replace an existing file. Until it succeeds the target is untouched, and a failure on the way
 * removes the temporary file.
 */
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/RenameWithoutReplacing.h"

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    done += static_cast<size_t>(n);
  }
  return true;
}

// A fresh name beside the target; O_EXCL below makes a clash with any other file harmless.
std::filesystem::path TemporaryName(const std::filesystem::path& path, int attempt) {
  static std::atomic<unsigned> counter{0};
  const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                             std::to_string(attempt);
  std::filesystem::path name = path;
  // Staying in the target's folder keeps the rename within one file system. In process 12, "a.ini"
  // first becomes ".a.ini.tmp-12-0-0".
  name.replace_filename("." + path.filename().string() + suffix);
  return name;
}

}  // namespace

WholeFileRead ReadWholeFile(const std::filesystem::path& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? WholeFileRead::Missing : WholeFileRead::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return WholeFileRead::Failed;
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return WholeFileRead::Failed;
    }
    if (n == 0) break;
    // Counts the bytes really read, not the size fstat gave, so a file that grows meanwhile is
    // still held to the limit. Exactly maxBytes is accepted.
    if (data.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return WholeFileRead::TooLarge;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // Handed over only after a complete read; every failure leaves the caller's string empty.
  bytes = std::move(data);
  return WholeFileRead::Ok;
}

namespace {

enum class Placing { Replace, Create };

// Moves the complete temporary file to its name; Create never replaces a file there.
bool PlaceTemporary(const std::filesystem::path& temp, const std::filesystem::path& path, Placing placing) {
  if (placing == Placing::Replace) return ::rename(temp.c_str(), path.c_str()) == 0;
  return RenameWithoutReplacing(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str()) == 0;
}

// Writes `bytes` to a temporary file beside `path` and moves it there; the file it
// replaces (`old`, when there is one) passes on its permission bits.
bool WriteWhole(const std::filesystem::path& path, std::string_view bytes, Placing placing, const struct stat* old) {
  if (path.filename().empty()) return false;
  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryName(path, attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another attempt; a missing folder or a refused permission would
    // fail again.
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = WriteAll(fd, bytes);
  // Comes after the writing because a write can clear the set-user-ID and set-group-ID bits. The
  // open descriptor stays writable even when the old mode is read-only.
  if (ok && old) ok = ::fchmod(fd, old->st_mode & 07777) == 0;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (ok) ok = ::fsync(fd) == 0;
  // close can report a late write error, which must also stop the rename.
  if (::close(fd) != 0) ok = false;
  if (ok) ok = PlaceTemporary(temp, path, placing);
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  struct stat old {};
  const bool hadFile = ::stat(path.c_str(), &old) == 0;
  // A folder, device or pipe under that name is refused, not replaced.
  if (hadFile && !S_ISREG(old.st_mode)) return false;
  return WriteWhole(path, bytes, Placing::Replace, hadFile ? &old : nullptr);
}

bool CreateFileWhole(const std::filesystem::path& path, std::string_view bytes) {
  return WriteWhole(path, bytes, Placing::Create, nullptr);
}
