#pragma once
// Tools that take many files in one run and write what they make beside each input (flac,
// oggdec) are given links of short names in a folder of their own: t0.<ext>, t1.<ext>, ...
// No name ends in another, so a tool's line that begins with a name is that file's.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestSupport.h"

namespace testsupport {

class LinkFolder {
public:
  // Links every file that exists; extension with its dot (".flac").
  LinkFolder(const std::vector<fs::path>& files, const std::string& extension);

  const fs::path& path() const { return dir_.path(); }
  // The folder quoted for a shell, to `cd` into before a tool runs on the names.
  std::string Quoted() const { return ShellQuote(dir_.path().string()); }
  bool Any() const;
  bool Has(size_t k) const { return k < linked_.size() && linked_[k]; }
  // File k's name in the folder, with another extension when one is given.
  std::string Name(size_t k, const std::string& extension = {}) const;
  // The names of the linked files, each after a blank, for a tool's command line.
  std::string Names() const;
  // What a tool made for file k (its name with the extension); empty when there is none.
  fs::path Made(size_t k, const std::string& extension) const;

private:
  TempDir dir_;
  std::string extension_;
  std::vector<bool> linked_;
};

}  // namespace testsupport
