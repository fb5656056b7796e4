#include "audio/flac/FlacCrc.h"

#include <array>

#include "audio/Audio_CrcFolding.h"

namespace {

// The byte table of the CRC-8.
constexpr std::array<uint8_t, 256> MakeCrc8Table() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    uint8_t crc = static_cast<uint8_t>(i);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    table[i] = crc;
  }
  return table;
}

// Table k gives the effect of a byte followed by k zero bytes, so that the CRC-16 takes
// eight bytes a step (a frame is checked twice per copy, and frames are most of a file).
// Table 0 is the plain byte table built from the polynomial.
using Crc16Tables = std::array<std::array<uint16_t, 256>, 8>;

constexpr Crc16Tables MakeCrc16Tables() {
  Crc16Tables tables{};
  for (int i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
    tables[0][i] = crc;
  }
  for (int k = 1; k < 8; ++k) {
    for (int i = 0; i < 256; ++i) {
      const uint16_t previous = tables[k - 1][i];
      tables[k][i] = static_cast<uint16_t>((previous << 8) ^ tables[0][previous >> 8]);
    }
  }
  return tables;
}

constexpr std::array<uint8_t, 256> Crc8Table = MakeCrc8Table();
constexpr Crc16Tables Crc16Table = MakeCrc16Tables();

}  // namespace

uint8_t FlacCrc8(const uint8_t* data, size_t length, uint8_t start) {
  uint8_t crc = start;
  for (size_t i = 0; i < length; ++i) crc = Crc8Table[crc ^ data[i]];
  return crc;
}

namespace {

uint16_t TableCrc16(const uint8_t* data, size_t length, uint16_t start) {
  uint32_t crc = start;
  const auto& t = Crc16Table;
  while (length >= 8) {
    crc = t[7][(crc >> 8) ^ data[0]] ^ t[6][(crc & 0xFF) ^ data[1]] ^ t[5][data[2]] ^ t[4][data[3]] ^
          t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
    data += 8;
    length -= 8;
  }
  while (length-- > 0) crc = ((crc << 8) ^ t[0][(crc >> 8) ^ *data++]) & 0xFFFF;
  return static_cast<uint16_t>(crc);
}

}  // namespace

uint16_t FlacCrc16(const uint8_t* data, size_t length, uint16_t start) {
  if (length < FoldedCrcMinLength || !HasCarrylessMultiply()) return TableCrc16(data, length, start);
  static const CrcFolding folding = MakeCrcFolding(16, 0x8005);
  uint8_t folded[16];
  const size_t done = FoldCrc(folding, data, length, start, folded);
  return TableCrc16(data + done, length - done, TableCrc16(folded, sizeof folded, 0));
}

namespace {

// a * b modulo the CRC-16 polynomial, both as polynomials over GF(2) of degree below 16.
// The product's high half H stands for H x^16, which is the CRC of H's two bytes.
uint16_t MultiplyMod(uint16_t a, uint16_t b) {
  uint32_t product = 0;
  for (int bit = 0; bit < 16; ++bit) product ^= (uint32_t{a} << bit) & (0u - (uint32_t{b} >> bit & 1u));
  const uint8_t high[2] = {static_cast<uint8_t>(product >> 24), static_cast<uint8_t>(product >> 16)};
  return static_cast<uint16_t>(product ^ TableCrc16(high, 2, 0));
}

// x^(8 * 2^k) modulo the polynomial: the effect of 2^k zero bytes.
constexpr int PowerCount = 64;
const std::array<uint16_t, PowerCount>& ZeroBytePowers() {
  static const std::array<uint16_t, PowerCount> powers = [] {
    std::array<uint16_t, PowerCount> p{};
    p[0] = 0x0100;  // x^8
    for (int k = 1; k < PowerCount; ++k) p[k] = MultiplyMod(p[k - 1], p[k - 1]);
    return p;
  }();
  return powers;
}

}  // namespace

uint16_t FlacCrc16Shift(uint16_t crc, uint64_t zeroBytes) {
  const auto& powers = ZeroBytePowers();
  for (int k = 0; zeroBytes != 0 && k < PowerCount; ++k, zeroBytes >>= 1) {
    if (zeroBytes & 1) crc = MultiplyMod(crc, powers[k]);
  }
  return crc;
}
