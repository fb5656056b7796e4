#pragma once
// Running part of a test as an ordinary user, so that a read-only folder really refuses
// writes even when the tests run as root (root writes into any folder).
#include <filesystem>
#include <functional>

namespace testsupport {

// Runs `body` in a child process, as the user "nobody" when the tests run as root, and
// returns its result; -1 when the child did not end normally, 99 when it could not drop
// its privileges.
int RunUnprivileged(const std::function<int()>& body);

// Makes a folder (or file) the unprivileged child's own, so it can write there; nothing
// happens when the tests do not run as root.
void GiveToUnprivileged(const std::filesystem::path& path);

// Makes a folder read-only for everyone but root.
void MakeReadOnly(const std::filesystem::path& folder);

}  // namespace testsupport
