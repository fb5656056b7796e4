#pragma once
// The file of the track being written: made under a locked temporary name in the folder of
// its final path (reached through the split's output folder, when there is one), moved to
// the final name when complete, removed when abandoned.
#include <string>
#include <string_view>

#include "platform/PlacedFile.h"

class OutputDirectory;

class Audio_TrackOutput {
public:
  // Creates the temporary file beside finalPath (the format's writer opens it by
  // GetTempPath); false when the folder or the file cannot be made.
  bool Begin(const OutputDirectory* root, std::u16string_view finalPath);
  // Moves the temporary file to the final path (see PlacedFile::Commit); finalPath gets the
  // name used. With tidyLater, what is left of the temporary file's folder goes with Discard
  // or the destructor.
  PlacedFile::Outcome Commit(bool noReplace, std::u16string& finalPath,
                             const std::function<bool(const FileIdentity&)>& alsoProtected, bool tidyLater = false);
  // Removes the temporary file, when there is one.
  void Discard() { File.Discard(); }

  bool Active() const { return File.Active(); }
  const std::u16string& GetTempPath() const { return File.WriterPath(); }

private:
  PlacedFile File;
};
