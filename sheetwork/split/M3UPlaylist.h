#pragma once
// The playlist a split writes: "#M3U", then one line per written track naming its file by
// the path relative to the playlist's folder; UTF-8 (file names are), CR LF, no byte-order
// mark. It is written beside the tracks as they are (see PlacedTextFile) and takes its
// name when closed.
#include <memory>
#include <string>
#include <string_view>

#include "platform/OutputDirectory.h"
#include "sheetwork/split/PlacedTextFile.h"

class M3UPlaylist {
public:
  // The split's output folder, through which the playlist is made, and whether an existing
  // file may be replaced at its name. Without a folder, the playlist's own folder is used.
  void UseFolder(std::shared_ptr<const OutputDirectory> folder, bool noReplace);
  // Creates the file (and its folder) and writes the first line; false when it cannot.
  bool Open(const std::u16string& path);
  // One line for the track written to trackPath; nothing while closed.
  void AddTrack(std::u16string_view trackPath);
  // Completes the playlist under its name; false when it was opened but could not be
  // written or placed, so nothing was left there.
  bool Close();
  // Closes it leaving nothing behind, when it is not wanted after all.
  void Discard();
  bool IsOpen() const { return File.IsOpen(); }
  // The path asked for, and after Close the one used.
  const std::u16string& GetPath() const { return File.Path(); }

private:
  std::shared_ptr<const OutputDirectory> Folder;
  bool NoReplace = false;
  bool Opened = false;  // Open was tried since the last Close
  PlacedTextFile File;
};
