/*
 * Joins a text writer to a temporary file: Open begins the file and points the writer at it, the
 * caller writes through Writer, and Close syncs and commits it.
 */
#include "sheetwork/split/PlacedTextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/Unicode.h"

bool PlacedTextFile::Open(const OutputDirectory* folder, const std::u16string& path, int codePage,
                          TextEncoding encoding, NewlineMode newline) {
  Discard();
  path_ = path;
  if (!file_.Begin(folder, path)) return false;
  if (Writer.Open(file_.WriterPath(), codePage, encoding, newline)) return true;
  file_.Discard();
  return false;
}

bool PlacedTextFile::Close(bool noReplace) {
  if (!Writer.IsOpen) {
    file_.Discard();
    return false;
  }
  bool ok = Writer.Close();
  if (ok) {
    // On the disk before it takes the name, so a crash cannot leave an empty file there.
    const int fd = open(ToUtf8(file_.WriterPath()).c_str(), O_RDONLY | O_CLOEXEC);
    // fsync acts on the file, not on the descriptor that wrote it, so a read-only reopening is
    // enough.
    ok = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0) close(fd);
  }
  if (!ok) {
    file_.Discard();
    return false;
  }
  PlacedFile::Outcome outcome = file_.Commit(noReplace, path_);
  // A protected file at the name leads to a second commit with noReplace on, even when the caller
  // passed false.
  if (outcome == PlacedFile::Outcome::WouldReplaceProtected) outcome = file_.Commit(true, path_);
  return outcome == PlacedFile::Outcome::Placed;
}

void PlacedTextFile::Discard() {
  if (Writer.IsOpen) Writer.Close();
  file_.Discard();
}
