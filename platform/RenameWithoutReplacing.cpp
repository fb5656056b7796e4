/*
 * Asks the kernel for a rename that refuses an existing target, and falls back to other calls only
 * when that one is unsupported.
 */
#include "platform/RenameWithoutReplacing.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int RenameWithoutReplacing(int from, const char* fromName, int to, const char* toName) {
  if (syscall(SYS_renameat2, from, fromName, to, toName, RENAME_NOREPLACE) == 0) return 0;
  // Any other error, EEXIST among them, is the real answer and ends here.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  struct stat info {};
  if (fstatat(from, fromName, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(info.st_mode)) {
    if (fstatat(to, toName, &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return renameat(from, fromName, to, toName) == 0 ? 0 : errno;
  }
  // linkat itself fails with EEXIST on a taken name, so no separate look is needed.
  if (linkat(from, fromName, to, toName, 0) != 0) return errno;
  unlinkat(from, fromName, 0);
  return 0;
}
