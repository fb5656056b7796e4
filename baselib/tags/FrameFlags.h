#pragma once
// The two flag bytes of an ID3v2.3 frame header: status (byte 8) and format (byte 9).
#include <cstdint>

struct FrameFlags {
  static constexpr uint8_t TagAlterPreservation = 0x80;  // status
  static constexpr uint8_t FileAlterPreservation = 0x40;
  static constexpr uint8_t ReadOnly = 0x20;
  static constexpr uint8_t Compression = 0x80;  // format
  static constexpr uint8_t Encryption = 0x40;
  static constexpr uint8_t GroupingIdentity = 0x20;

  uint8_t Status = 0;
  uint8_t Format = 0;
};
