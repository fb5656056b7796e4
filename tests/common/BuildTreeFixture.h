#pragma once
// Generated fixtures kept in the build tree. CTest runs every test in a process of its own,
// one after another and side by side: a fixture kept here is made by the first process that
// needs it and read by the others.
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// The folder build/<area>/<stem>-<hash of recipe> that make(folder) filled; empty when make
// failed. The recipe is every setting the files depend on, so a changed recipe makes a new
// folder. make writes into a folder of this process's own, which is renamed whole into
// place: another process never sees half of it, and the first one renamed in is kept.
std::filesystem::path BuildTreeFixture(const std::string& area, const std::string& stem, const std::string& recipe,
                                       const std::function<bool(const std::filesystem::path& folder)>& make);

}  // namespace testsupport
