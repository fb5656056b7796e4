#pragma once
// The CRC-32 that guards a TTA header, seek table and frame: the reflected polynomial
// 0xEDB88320, all ones at the start, inverted at the end (the CRC of zlib and PNG).
#include <cstddef>
#include <cstdint>

namespace TTALib {

// Continues a running (not yet inverted) CRC over length bytes.
uint32_t UpdateCrc32(uint32_t crc, const uint8_t* data, size_t length);

// The finished CRC of length bytes.
inline uint32_t TTACrc32(const uint8_t* data, size_t length) {
  return ~UpdateCrc32(0xFFFFFFFFu, data, length);
}

}  // namespace TTALib
