#pragma once
// Reads the fields of a tag from a byte file without passing an end position: the end of
// a block or object, or of the file. A read that needs more bytes than are left before
// the end fails without touching the file, so a hostile length can never make a tag
// take bytes that are not its own or allocate more than the file holds.
#include <cstdint>
#include <optional>
#include <string>

class CBinFileReader;

class TagFileCursor {
public:
  // end is clamped to the file's size.
  TagFileCursor(CBinFileReader& file, int64_t end);

  int64_t Position() const;
  // Bytes between the reader's position and the end; 0 when it is past the end.
  uint64_t Left() const;

  // Exactly n bytes into out; false when fewer are left or the file gives fewer.
  bool Read(void* out, uint64_t n);
  std::optional<uint16_t> ReadUInt16LE();
  std::optional<uint32_t> ReadUInt32LE();
  std::optional<uint64_t> ReadUInt64LE();
  // Exactly n bytes; nullopt when fewer are left, the file gives fewer or memory runs out.
  std::optional<std::string> ReadBytes(uint64_t n);
  // Moves n bytes on; false when fewer are left.
  bool Skip(uint64_t n);

private:
  CBinFileReader& File;
  int64_t End;
};
