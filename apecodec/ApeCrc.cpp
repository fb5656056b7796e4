/*
 * Computes a CRC-32 with tables built at compile time, eight bytes per step while that many remain
 * and the rest one at a time.
 */
#include "apecodec/ApeCrc.h"

#include <array>

namespace apecodec {

namespace {

// Eight tables, so that eight bytes are taken in one step.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[0][i] = c;
  }
  // Entry t[s][i] is the remainder of byte i followed by s zero bytes, so each row builds on the
  // row before it and row 0 must be complete first.
  for (uint32_t i = 0; i < 256; ++i)
    for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}

constexpr Tables Table = MakeTables();

}  // namespace

uint32_t ApeCrc32(const uint8_t* data, size_t bytes) {
  uint32_t crc = UINT32_MAX;
  for (; bytes >= 8; bytes -= 8, data += 8) {
    const uint32_t low = crc ^ (data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24));
    crc = Table[7][low & 0xFF] ^ Table[6][(low >> 8) & 0xFF] ^ Table[5][(low >> 16) & 0xFF] ^ Table[4][low >> 24] ^
          Table[3][data[4]] ^ Table[2][data[5]] ^ Table[1][data[6]] ^ Table[0][data[7]];
  }
  for (; bytes > 0; --bytes) crc = (crc >> 8) ^ Table[0][(crc ^ *data++) & 0xFF];
  return ~crc;
}

}  // namespace apecodec
