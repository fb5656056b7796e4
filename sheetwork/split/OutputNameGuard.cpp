/*
 * Hands out output paths that neither repeat an earlier claim nor name a protected file. Protect
 * must run before the claims it is to affect.
 */
#include "sheetwork/split/OutputNameGuard.h"

#include <algorithm>

#include "sheetwork/split/MakeUniqueFileName.h"

void OutputNameGuard::Protect(std::u16string_view path) {
  if (const auto identity = GetFileIdentity(path)) protected_.push_back(*identity);
}

bool OutputNameGuard::IsProtected(std::u16string_view path) const {
  // An output replaces what the name itself holds: a link there is replaced, not its target.
  const auto identity = GetEntryIdentity(path);
  return identity && std::find(protected_.begin(), protected_.end(), *identity) != protected_.end();
}

std::u16string OutputNameGuard::Claim(const std::u16string& path, bool noOverwrite) {
  const auto takenHere = [this](const std::u16string& name) { return claimed_.count(name) > 0 || IsProtected(name); };
  std::u16string result = path;
  // Without noOverwrite, an unprotected existing file does not change the name; once a number is
  // needed, though, the numbered name must be free on disk too.
  if (noOverwrite || takenHere(path)) result = MakeUniqueFileName(path, takenHere);
  claimed_.insert(result);
  return result;
}
