#include "audio/ogg/OggCrc.h"

#include <array>
#include <cstring>

#include "audio/Audio_CrcFolding.h"
#include "baselib/ByteOrder.h"

namespace {

constexpr uint32_t Polynomial = 0x04C11DB7;

// Tables[k][i]: the CRC of the byte i followed by k zero bytes, so that eight bytes are
// taken in one step; what is left of a page's run after the folding (its header, the
// folded remainder, the last bytes) goes through them.
using Slices = std::array<std::array<uint32_t, 256>, 8>;

constexpr Slices MakeTables() {
  Slices tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ Polynomial : crc << 1;
    tables[0][i] = crc;
  }
  for (size_t k = 1; k < 8; ++k)
    for (size_t i = 0; i < 256; ++i) tables[k][i] = (tables[k - 1][i] << 8) ^ tables[0][tables[k - 1][i] >> 24];
  return tables;
}

constexpr Slices Tables = MakeTables();

uint32_t TableCrc(const uint8_t* data, size_t length, uint32_t crc) {
  const auto& t = Tables;
  for (; length >= 8; length -= 8, data += 8) {
    const uint32_t high = crc ^ ReadBE32(data);
    const uint32_t low = ReadBE32(data + 4);
    crc = t[7][high >> 24] ^ t[6][(high >> 16) & 0xFF] ^ t[5][(high >> 8) & 0xFF] ^ t[4][high & 0xFF] ^
          t[3][low >> 24] ^ t[2][(low >> 16) & 0xFF] ^ t[1][(low >> 8) & 0xFF] ^ t[0][low & 0xFF];
  }
  while (length-- > 0) crc = (crc << 8) ^ t[0][(crc >> 24) ^ *data++];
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
  if (headerBytes < 27) return false;
  // The checksum is taken with its own bytes as zero: the page's first 26 bytes so, then
  // the rest in one run where the body follows the header.
  uint8_t head[26];
  std::memcpy(head, header, 22);
  std::memset(head + 22, 0, 4);
  uint32_t crc = OggCrc(head, sizeof head);
  if (header + headerBytes == body) return OggCrc(header + 26, headerBytes - 26 + bodyBytes, crc) == ReadLE32(header + 22);
  crc = OggCrc(header + 26, headerBytes - 26, crc);
  crc = OggCrc(body, bodyBytes, crc);
  return crc == ReadLE32(header + 22);
}
