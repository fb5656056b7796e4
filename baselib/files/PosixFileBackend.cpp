#include "baselib/files/PosixFileBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "baselib/files/OpenDescriptor.h"

PosixFileBackend::~PosixFileBackend() { Close(); }

bool PosixFileBackend::Open(const std::filesystem::path& path, Access access) {
  Close();
  fd_ = OpenDescriptor(path, access);
  if (fd_ < 0) return false;
  // Most files are read or written from front to back: let the kernel read ahead.
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

bool PosixFileBackend::Close() {
  if (fd_ < 0) return true;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

bool PosixFileBackend::SeekTo(int64_t position) {
  return fd_ >= 0 && lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

int64_t PosixFileBackend::Position() { return fd_ >= 0 ? static_cast<int64_t>(lseek(fd_, 0, SEEK_CUR)) : -1; }

int64_t PosixFileBackend::Size() {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

size_t PosixFileBackend::Read(void* buffer, size_t length) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (fd_ >= 0 && done < length) {
    const ssize_t n = ::read(fd_, p + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t PosixFileBackend::Write(const void* buffer, size_t length) {
  auto* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (fd_ >= 0 && done < length) {
    const ssize_t n = ::write(fd_, p + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}
