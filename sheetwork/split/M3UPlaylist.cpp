/*
 * Builds a playlist through a PlacedTextFile: UseFolder comes before Open, which uses the folder,
 * and Close places the file. Opened records the attempt, not its success, so Close after a failed
 * Open returns false.
 */
#include "sheetwork/split/M3UPlaylist.h"

#include "sheetwork/split/OutputPath.h"

void M3UPlaylist::UseFolder(std::shared_ptr<const OutputDirectory> folder, bool noReplace) {
  Folder = std::move(folder);
  NoReplace = noReplace;
}

bool M3UPlaylist::Open(const std::u16string& path) {
  // A playlist still open is completed under its own name first.
  Close();
  Opened = true;
  if (!File.Open(Folder.get(), path, 65001, TE_Ansi, NL_CRLF)) return false;
  File.Writer.Write(u"#M3U\n");
  return true;
}

void M3UPlaylist::AddTrack(std::u16string_view trackPath) {
  if (!File.IsOpen()) return;
  File.Writer.Write(RelativeOutputPath(trackPath, FolderOf(File.Path())) + u"\n");
}

bool M3UPlaylist::Close() {
  if (!Opened) return true;
  Opened = false;
  return File.Close(NoReplace);
}

void M3UPlaylist::Discard() {
  Opened = false;
  File.Discard();
}
