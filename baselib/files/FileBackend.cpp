/*
 * Reads at a given position with pread, repeating until the length is met, the file ends or an
 * error stops it.
 */
#include "baselib/files/FileBackend.h"

#include <unistd.h>

#include <cerrno>

size_t FileBackend::ReadAt(void* buffer, size_t length, int64_t position) const {
  const int fd = OpenFile();
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (fd >= 0 && done < length) {
    const ssize_t n = ::pread(fd, p + done, length - done, static_cast<off_t>(position) + static_cast<off_t>(done));
    // A signal interrupted the call before any byte moved.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}
