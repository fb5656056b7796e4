#include "platform/PartFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/FolderEntries.h"
#include "platform/RenameWithoutReplacing.h"
#include "platform/TempFiles.h"

namespace {

constexpr char MarkerName[] = ".korvalin-owner";
constexpr std::string_view Token = "korvalin split temporary folder 1\n";
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::atomic<PartFolderStepHook> StepHook{nullptr};

void Reached(PartFolderStep step) {
  if (const PartFolderStepHook hook = StepHook.load()) hook(step);
}

bool IsOwnFileName(const std::string& name) { return name == PartInnerName || IsTempNameBeside(name); }

// Whether `name` in `folder` is still the folder that `part` holds.
bool NamesFolder(int folder, const std::string& name, int part) {
  struct stat held {};
  struct stat named {};
  return fstat(part, &held) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool MarkPartFolder(int folder) {
  const int marker = openat(folder, MarkerName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (marker < 0) return false;
  Reached(PartFolderStep::MarkerCreated);
  const bool written = write(marker, Token.data(), Token.size()) == static_cast<ssize_t>(Token.size());
  const bool closed = close(marker) == 0;
  if (!written || !closed) unlinkat(folder, MarkerName, 0);
  return written && closed;
}

// True when the folder holds a marker: a plain file holding exactly the token or, with
// `begun`, the token's beginning (a split killed while writing it).
bool HoldsPartMarker(int folder, bool begun) {
  // Not through a link, and never waiting on a pipe planted at its name.
  const int marker = openat(folder, MarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (marker < 0) return false;
  struct stat info {};
  char text[Token.size() + 1];
  bool holds =
      fstat(marker, &info) == 0 && S_ISREG(info.st_mode) &&
      (info.st_size == static_cast<off_t>(Token.size()) || (begun && info.st_size < static_cast<off_t>(Token.size())));
  if (holds) {
    const ssize_t n = read(marker, text, sizeof text);
    holds =
        n == info.st_size && std::string_view(text, static_cast<size_t>(n)) == Token.substr(0, static_cast<size_t>(n));
  }
  close(marker);
  return holds;
}

bool HoldsOnlyMarker(int folder) {
  const std::vector<std::string> names = FolderEntries(folder);
  return names.size() == 1 && names[0] == MarkerName;
}

// Renames `from` in `folder` to a fresh name that `makeName` gives: the name taken, or
// nothing when it cannot be renamed.
std::optional<std::string> RenameToFreshName(int folder, const std::string& from, std::string (*makeName)()) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string to = makeName();
    const int error = RenameWithoutReplacing(folder, from.c_str(), folder, to.c_str());
    if (error == 0) return to;
    if (error != EEXIST) break;
  }
  return std::nullopt;
}

// Removes the folder `name` of `folder` (the folder `part`, holding nothing but its marker)
// under a name of its own, so that the marker goes only once the folder has left its name.
void RetirePartFolder(int folder, int part, const std::string& name) {
  const std::optional<std::string> retired = RenameToFreshName(folder, name, PartStagingName);
  if (!retired) return;
  unlinkat(part, MarkerName, 0);
  unlinkat(folder, retired->c_str(), AT_REMOVEDIR);
}

enum class Placing { Placed, Lost, Failed };

// A folder just made under `staging` and held by `part`, locked, marked and given a part
// name. Lost when a split cleaned it away before it was locked.
Placing PlaceNewPartFolder(int folder, const std::string& staging, int part, std::string& name) {
  if (flock(part, LOCK_EX) != 0) {
    unlinkat(folder, staging.c_str(), AT_REMOVEDIR);
    return Placing::Failed;
  }
  if (!NamesFolder(folder, staging, part)) return Placing::Lost;
  Reached(PartFolderStep::Locked);
  if (MarkPartFolder(part)) {
    Reached(PartFolderStep::Marked);
    if (std::optional<std::string> placed = RenameToFreshName(folder, staging, PartFileName)) {
      name = std::move(*placed);
      return Placing::Placed;
    }
    unlinkat(part, MarkerName, 0);
  }
  unlinkat(folder, staging.c_str(), AT_REMOVEDIR);
  return Placing::Failed;
}

}  // namespace

int MakePartFolder(int folder, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string staging = PartStagingName();
    if (mkdirat(folder, staging.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    Reached(PartFolderStep::Made);
    // Locked before it is marked, so no split takes it for a killed split's folder: when
    // one cleaned it away first, it has no name any more, and another one is made.
    const int part = openat(folder, staging.c_str(), FolderFlags);
    if (part < 0) continue;
    const Placing placing = PlaceNewPartFolder(folder, staging, part, name);
    if (placing == Placing::Placed) {
      Reached(PartFolderStep::InPlace);
      return part;
    }
    close(part);
    // Nothing can be made there (a full disk, a size limit): no use trying again.
    if (placing == Placing::Failed) return -1;
  }
  return -1;
}

void RemovePartFolder(int folder, int part, const std::string& name) {
  for (const std::string& entry : FolderEntries(part))
    if (IsOwnFileName(entry)) unlinkat(part, entry.c_str(), 0);
  if (HoldsOnlyMarker(part) && NamesFolder(folder, name, part)) {
    RetirePartFolder(folder, part, name);
  } else {
    // What someone else put there stays, in a folder no longer ours.
    unlinkat(part, MarkerName, 0);
  }
}

void RemoveAbandonedPart(int folder, const std::string& name) {
  const bool staging = IsPartStagingName(name);
  if (!staging && !IsPartFileName(name)) return;
  const int part = openat(folder, name.c_str(), FolderFlags);
  if (part < 0) return;
  struct stat held {};
  // A running split holds a lock on each private folder it makes or writes in.
  if (fstat(part, &held) == 0 && held.st_uid == geteuid() && flock(part, LOCK_EX | LOCK_NB) == 0 &&
      NamesFolder(folder, name, part)) {
    if (HoldsPartMarker(part, false)) {
      RemovePartFolder(folder, part, name);
    } else if (staging || FolderEntries(part).empty()) {
      // Made but not yet placed (nothing but a marker begun can be in it), or an empty
      // folder of our name, which an older version left: removing it loses nothing.
      if (staging && HoldsOnlyMarker(part) && HoldsPartMarker(part, true)) unlinkat(part, MarkerName, 0);
      unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
  }
  close(part);
}

void SetPartFolderStepHook(PartFolderStepHook hook) { StepHook.store(hook); }
