#include "baselib/files/OpenDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenDescriptor(const std::filesystem::path& path, FileBackend::Access access) {
  int flags = O_CLOEXEC | O_NONBLOCK;
  if (access == FileBackend::Access::Read) flags |= O_RDONLY;
  else if (access == FileBackend::Access::Write) flags |= O_WRONLY | O_CREAT;
  else flags |= O_WRONLY | O_CREAT | O_APPEND;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return -1;
  struct stat info;
  const int status = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  // A file that is already empty is not truncated again: ext4 then writes it out in full
  // when it is closed, which costs a split with its many freshly made files dearly.
  if (access == FileBackend::Access::Write && S_ISREG(info.st_mode) && info.st_size > 0 && ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}
