#pragma once
// One output of a split, written under a temporary name in its folder and moved to its
// final name only when complete. The folder is reached through the split's
// OutputDirectory. The temporary file lives in a private folder of its own (made there,
// readable and changeable by us alone, and locked while the file is written, so a later
// split can tell it from one that a killed split left): the writer reaches the file through
// that folder's descriptor, so no link swapped in beside it is ever written through, and a
// writer that rewrites its file under another temporary name (beside it) stays in there.
// Moving it into place looks at what the final name holds right before replacing it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileIdentity.h"

class OutputDirectory;

class PlacedFile {
public:
  enum class Outcome { Placed, Failed, WouldReplaceProtected };

  PlacedFile() = default;
  ~PlacedFile();
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

  // Opens the folder of finalPath through root (without one, that folder as it is named)
  // and makes the temporary file there; false when either fails.
  bool Begin(const OutputDirectory* root, std::u16string_view finalPath);
  // The path a writer opens to write the temporary file.
  const std::u16string& WriterPath() const { return writerPath_; }
  // Moves the complete file to its final name. With noReplace an existing file is never
  // replaced: the first free " (n)" name is taken instead. Otherwise what the final name
  // holds is replaced, unless it is a protected file (of root, or one `alsoProtected`
  // names), which leaves the temporary file for the caller to discard or to commit with
  // noReplace. finalPath gets the name used. Otherwise the temporary file is gone afterwards.
  // With tidyLater, a file placed leaves its emptied private folder for Discard (or the
  // destructor) to remove, on whatever thread the caller runs it: removing a folder can
  // wait for the disk.
  Outcome Commit(bool noReplace, std::u16string& finalPath,
                 const std::function<bool(const FileIdentity&)>& alsoProtected = {}, bool tidyLater = false);
  // Removes the temporary file, when there is one.
  void Discard();
  bool Active() const { return part_ >= 0; }

private:
  void Close();

  std::unique_ptr<OutputDirectory> ownRoot_;
  const OutputDirectory* root_ = nullptr;
  int folder_ = -1;  // the output's folder
  int part_ = -1;    // the private folder in it
  std::string partName_;
  std::string finalName_;
  std::u16string finalPath_;
  std::u16string writerPath_;
};
