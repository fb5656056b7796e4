#pragma once
// Which file a path names, by device and inode, so that two paths (links, different
// spellings) to one file compare equal.
#include <cstdint>
#include <optional>
#include <string_view>

struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const FileIdentity& other) const = default;
};

// The identity of the file the path names (links followed); nullopt when there is none.
std::optional<FileIdentity> GetFileIdentity(std::u16string_view path);
// The identity of what the path itself names: a link's own, not its target's. What a
// rename onto the path would replace.
std::optional<FileIdentity> GetEntryIdentity(std::u16string_view path);
