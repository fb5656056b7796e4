#pragma once
// The folder a split writes into, opened once as a directory descriptor. Every output is
// made relative to it: the sub-folders that a mask names are created and opened one
// component at a time without following links, so a component that is a link (or becomes
// one while the split runs) is refused instead of leading the output somewhere else.
// It also knows the files that no output may replace (the sheet and its audio files).
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileIdentity.h"

class OutputDirectory {
public:
  // Opens the folder itself; a link there is followed, since the user chose that folder.
  explicit OutputDirectory(std::u16string_view folder);
  ~OutputDirectory();
  OutputDirectory(const OutputDirectory&) = delete;
  OutputDirectory& operator=(const OutputDirectory&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // The folder's path, ending with '/'.
  const std::u16string& Path() const { return path_; }

  void Protect(const FileIdentity& identity) { protected_.push_back(identity); }
  bool IsProtected(const FileIdentity& identity) const;

  // Opens the folder that holds `path` (a path inside this folder), creating the missing
  // sub-folders; `name` gets the file's own name (UTF-8). The caller closes the descriptor.
  // -1 when the path lies outside, or a component is a link or no folder. The first time
  // a folder is opened, temporary files of ours (in their private folders) that no running
  // split holds are removed from it.
  int OpenFolderOf(std::u16string_view path, std::string& name) const;

private:
  void RemoveAbandonedParts(int folder) const;

  int fd_ = -1;
  std::u16string path_;
  std::vector<FileIdentity> protected_;
  // The folders cleaned already; the tracks cut at once open folders on threads of their own.
  mutable std::mutex cleanedLock_;
  mutable std::set<std::pair<uint64_t, uint64_t>> cleaned_;
};
