/*
 * Computes the CRC a byte at a time through a 256-entry table built at compile time.
 */
#include "audio/tta/TTA_Crc32.h"

#include <array>

namespace TTALib {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> Table = MakeTable();

}  // namespace

uint32_t UpdateCrc32(uint32_t crc, const uint8_t* data, size_t length) {
  // The low byte picks the entry that stands for eight single-bit steps.
  for (size_t i = 0; i < length; ++i) crc = Table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace TTALib
