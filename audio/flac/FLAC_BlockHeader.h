#pragma once
// The four bytes before every metadata block: last-block flag, type and body length.
#include <cstdint>

struct FLAC_BlockHeader {
  enum Type : int {
    StreamInfoType = 0,
    PaddingType = 1,
    ApplicationType = 2,
    SeekTableType = 3,
    CommentType = 4,
    CueSheetType = 5,
    PictureType = 6,
    InvalidType = 127,  // forbidden: it would read like a frame's sync code
  };

  uint32_t Word = 0;     // the four bytes, big-endian
  int64_t Position = 0;  // file position of the first byte

  bool IsLast() const { return (Word & 0x80000000u) != 0; }
  int BlockType() const { return static_cast<int>(Word >> 24 & 0x7F); }
  uint32_t Length() const { return Word & 0xFFFFFF; }

  static uint32_t MakeWord(bool last, int type, uint32_t length) {
    return (last ? 0x80000000u : 0u) | static_cast<uint32_t>(type & 0x7F) << 24 | (length & 0xFFFFFF);
  }
};
