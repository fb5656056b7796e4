/*
 * Gives input files index-based symbolic links in a temporary folder and remembers which links
 * were made, so that later queries pass over files that were absent or could not be linked.
 */
#include "tests/common/LinkFolder.h"

#include <algorithm>

namespace testsupport {

LinkFolder::LinkFolder(const std::vector<fs::path>& files, const std::string& extension)
    : extension_(extension), linked_(files.size(), false) {
  for (size_t k = 0; k < files.size(); ++k) {
    std::error_code ec;
    if (!fs::exists(files[k], ec)) continue;
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder.
    fs::create_symlink(fs::absolute(files[k]), dir_.path() / Name(k), ec);
    linked_[k] = !ec;
  }
}

bool LinkFolder::Any() const { return std::find(linked_.begin(), linked_.end(), true) != linked_.end(); }

std::string LinkFolder::Name(size_t k, const std::string& extension) const {
  return "t" + std::to_string(k) + (extension.empty() ? extension_ : extension);
}

std::string LinkFolder::Names() const {
  std::string names;
  for (size_t k = 0; k < linked_.size(); ++k) {
    if (linked_[k]) names += " " + Name(k);
  }
  return names;
}

fs::path LinkFolder::Made(size_t k, const std::string& extension) const {
  const fs::path made = dir_.path() / Name(k, extension);
  std::error_code ec;
  // Has comes first, so an index past the list gives an empty path too.
  return Has(k) && fs::exists(made, ec) ? made : fs::path();
}

}  // namespace testsupport
