#include "platform/PartFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/FolderEntries.h"
#include "platform/TempFiles.h"

namespace {

constexpr char MarkerName[] = ".korvalin-owner";
constexpr std::string_view Token = "korvalin split temporary folder 1\n";

bool IsOwnFileName(const std::string& name) { return name == PartInnerName || IsTempNameBeside(name); }

}  // namespace

bool MarkPartFolder(int folder) {
  const int marker = openat(folder, MarkerName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (marker < 0) return false;
  const bool written = write(marker, Token.data(), Token.size()) == static_cast<ssize_t>(Token.size());
  const bool closed = close(marker) == 0;
  if (!written || !closed) unlinkat(folder, MarkerName, 0);
  return written && closed;
}

bool HoldsPartMarker(int folder) {
  // Not through a link, and never waiting on a pipe planted at its name.
  const int marker = openat(folder, MarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (marker < 0) return false;
  struct stat info {};
  char text[Token.size() + 1];
  const bool holds = fstat(marker, &info) == 0 && S_ISREG(info.st_mode) &&
                     info.st_size == static_cast<off_t>(Token.size()) &&
                     read(marker, text, sizeof text) == static_cast<ssize_t>(Token.size()) &&
                     std::string_view(text, Token.size()) == Token;
  close(marker);
  return holds;
}

void RemovePartFiles(int folder) {
  for (const std::string& name : FolderEntries(folder))
    if (IsOwnFileName(name)) unlinkat(folder, name.c_str(), 0);
  unlinkat(folder, MarkerName, 0);
}
