#pragma once
// Keeps the outputs of one split from replacing what they must not: an audio file of the
// sheet or the sheet itself (compared by device and inode, so another spelling or a hard
// link is caught; a symbolic link at an output's name is replaced, never written through),
// whatever NoOverwrite says, and each other: two tracks that would get one
// path (copies of a hidden track or of a sub-index share their number) get two names.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileIdentity.h"

class OutputNameGuard {
public:
  // A file no output may replace; nothing for a path that names no file.
  void Protect(std::u16string_view path);
  bool IsProtected(std::u16string_view path) const;
  // The path an output is written to: the path itself, unless it is taken (with
  // noOverwrite when anything exists there; always when it names a protected file or an
  // output of this split already has it), then the first free "stem (n).ext". The
  // result counts as taken from then on.
  std::u16string Claim(const std::u16string& path, bool noOverwrite);

private:
  std::vector<FileIdentity> protected_;
  std::set<std::u16string> claimed_;
};
