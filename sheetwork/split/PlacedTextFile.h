#pragma once
// A text file that a split writes beside its tracks (the playlist, the new cue sheet),
// written as the tracks are: to a locked temporary file in its folder, reached through the
// split's output folder, and moved to its name only when every write succeeded. A link at
// that name is replaced, never written through; a file of the sheet there is never
// replaced (the next " (n)" name is taken); after a failure nothing is left under the name.
#include <memory>
#include <string>

#include "baselib/text/CTextFileWriter.h"
#include "platform/OutputDirectory.h"
#include "platform/PlacedFile.h"

class PlacedTextFile {
public:
  // Creates the temporary file for path (its folders too) and opens the writer on it.
  bool Open(const OutputDirectory* folder, const std::u16string& path, int codePage, TextEncoding encoding,
            NewlineMode newline);
  // Closes the writer and moves the file to its name (see PlacedFile::Commit); false, with
  // nothing left behind, when a write, the close or the move failed or it was never open.
  bool Close(bool noReplace);
  void Discard();

  bool IsOpen() const { return Writer.IsOpen; }
  // The path asked for, and after a successful Close the one used.
  const std::u16string& Path() const { return path_; }

  CTextFileWriter Writer;

private:
  PlacedFile file_;
  std::u16string path_;
};
