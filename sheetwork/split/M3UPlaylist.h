#pragma once
// The playlist a split writes: "#M3U", then one line per written track naming its file by
// the path relative to the playlist's folder; UTF-8 (as file names are on this system,
// so that every line names its file whatever the characters), CR LF, no byte-order mark.
#include <string>
#include <string_view>

#include "baselib/text/CTextFileWriter.h"

class M3UPlaylist {
public:
  // Creates the file (and its folder) and writes the first line; false when it cannot.
  bool Open(const std::u16string& path);
  // One line for the track written to trackPath; nothing while closed.
  void AddTrack(std::u16string_view trackPath);
  // False when any write failed.
  bool Close();
  bool IsOpen() const { return Writer.IsOpen; }
  const std::u16string& GetPath() const { return Path; }

private:
  CTextFileWriter Writer;
  std::u16string Path;
};
