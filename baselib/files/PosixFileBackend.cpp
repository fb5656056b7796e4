#include "baselib/files/PosixFileBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "baselib/files/OpenDescriptor.h"

PosixFileBackend::~PosixFileBackend() { Close(); }

bool PosixFileBackend::Open(const std::filesystem::path& path, Access access) {
  Close();
  return Opened(OpenDescriptor(path, access), access);
}

bool PosixFileBackend::OpenSame(const FileBackend& other) {
  Close();
  const int source = other.OpenFile();
  return source >= 0 && Opened(fcntl(source, F_DUPFD_CLOEXEC, 0), Access::Read);
}

bool PosixFileBackend::Opened(int fd, Access access) {
  fd_ = fd;
  if (fd_ < 0) return false;
  reading_ = access == Access::Read;
  // Appended writes land at the end, wherever the offset was.
  offset_ = access == Access::Append ? -1 : 0;
  // Most files are read or written from front to back: let the kernel read ahead.
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

bool PosixFileBackend::Close() {
  if (fd_ < 0) return true;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  offset_ = -1;
  return closed;
}

bool PosixFileBackend::SeekTo(int64_t position) {
  // Reads name their position: the descriptor's own offset, which others share, stays.
  if (reading_) {
    offset_ = fd_ >= 0 && position >= 0 ? position : -1;
    return offset_ >= 0;
  }
  // A window written or read where the last one ended needs no move.
  if (fd_ >= 0 && offset_ >= 0 && offset_ == position) return true;
  const bool moved = fd_ >= 0 && lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
  offset_ = moved ? position : -1;
  return moved;
}

int64_t PosixFileBackend::Position() {
  if (fd_ < 0) return -1;
  if (reading_) return offset_;
  offset_ = static_cast<int64_t>(lseek(fd_, 0, SEEK_CUR));
  return offset_;
}

int64_t PosixFileBackend::Size() {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

size_t PosixFileBackend::Read(void* buffer, size_t length) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (fd_ >= 0 && offset_ >= 0 && done < length) {
    const ssize_t n = ::pread(fd_, p + done, length - done, static_cast<off_t>(offset_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    offset_ += n;
  }
  return done;
}

size_t PosixFileBackend::Write(const void* buffer, size_t length) {
  auto* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (fd_ >= 0 && done < length) {
    const ssize_t n = ::write(fd_, p + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) offset_ = -1;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    if (offset_ >= 0) offset_ += n;
  }
  return done;
}
