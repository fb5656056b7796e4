/*
 * Forks a child that gives up root before running the body and returns its result as the exit
 * status.
 */
#include "tests/common/Unprivileged.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
constexpr uid_t kNobody = 65534;
}

int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The groups go before the user, since after setuid the process may no longer change them.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(99);
    // _exit skips the exit handlers inherited from the parent; only the low eight bits arrive, so
    // 256 reads as 0.
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void GiveToUnprivileged(const std::filesystem::path& path) {
  if (geteuid() != 0) return;
  // A failure here makes the child's writes fail, which the test then reports.
  [[maybe_unused]] const int result = chown(path.c_str(), kNobody, kNobody);
}

void MakeReadOnly(const std::filesystem::path& folder) { chmod(folder.c_str(), 0555); }

}  // namespace testsupport
