#include "audio/ogg/OggCrc.h"

#include <array>

#include "audio/Audio_CrcFolding.h"
#include "baselib/ByteOrder.h"

namespace {

constexpr uint32_t Polynomial = 0x04C11DB7;

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ Polynomial : crc << 1;
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint32_t, 256> Table = MakeTable();

uint32_t TableCrc(const uint8_t* data, size_t length, uint32_t crc) {
  while (length-- > 0) crc = (crc << 8) ^ Table[(crc >> 24) ^ *data++];
  return crc;
}

}  // namespace

uint32_t OggCrc(const uint8_t* data, size_t length, uint32_t start) {
  if (length < FoldedCrcMinLength || !HasCarrylessMultiply()) return TableCrc(data, length, start);
  static const CrcFolding folding = MakeCrcFolding(32, Polynomial);
  uint8_t folded[16];
  const size_t done = FoldCrc(folding, data, length, start, folded);
  return TableCrc(data + done, length - done, TableCrc(folded, sizeof folded, 0));
}

bool OggPageChecksumHolds(const uint8_t* header, size_t headerBytes, const uint8_t* body, size_t bodyBytes) {
  static constexpr uint8_t Zeros[4] = {0, 0, 0, 0};
  if (headerBytes < 27) return false;
  uint32_t crc = OggCrc(header, 22);
  crc = OggCrc(Zeros, 4, crc);
  crc = OggCrc(header + 26, headerBytes - 26, crc);
  crc = OggCrc(body, bodyBytes, crc);
  return crc == ReadLE32(header + 22);
}
