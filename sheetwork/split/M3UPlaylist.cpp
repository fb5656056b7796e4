#include "sheetwork/split/M3UPlaylist.h"

#include "sheetwork/split/OutputPath.h"

namespace {

constexpr int CodePageUtf8 = 65001;  // written as plain bytes: no byte-order mark

}  // namespace

bool M3UPlaylist::Open(const std::u16string& path) {
  Close();
  Path = path;
  if (!CreateFolders(FolderOf(path)) || !Writer.Open(path, CodePageUtf8, TE_Ansi, NL_CRLF)) return false;
  Writer.Write(u"#M3U\n");
  return true;
}

void M3UPlaylist::AddTrack(std::u16string_view trackPath) {
  if (!Writer.IsOpen) return;
  Writer.Write(RelativeOutputPath(trackPath, FolderOf(Path)) + u"\n");
}

bool M3UPlaylist::Close() { return !Writer.IsOpen || Writer.Close(); }
