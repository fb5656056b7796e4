// The folded CRCs against the bit-by-bit definition, for both kinds of fold this processor
// has, both CRCs that use them, runs of every length around the fold's steps, and start
// values carried in from an earlier run.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "audio/Audio_CrcFolding.h"

namespace {

// High bits first, no inversion: as the folding defines its CRCs.
uint32_t BitwiseCrc(int width, uint32_t polynomial, const uint8_t* data, size_t length, uint32_t crc) {
  const uint32_t top = uint32_t{1} << (width - 1);
  const uint32_t mask = width == 32 ? 0xFFFFFFFFu : (uint32_t{1} << width) - 1;
  for (size_t i = 0; i < length; ++i) {
    crc ^= uint32_t{data[i]} << (width - 8);
    for (int bit = 0; bit < 8; ++bit) crc = ((crc & top) ? (crc << 1) ^ polynomial : crc << 1) & mask;
  }
  return crc;
}

TEST(CrcFolding, BothKindsGiveTheCrcOfTheRun) {
  struct Crc {
    const char* Name;
    int Width;
    uint32_t Polynomial;
  };
  const Crc crcs[] = {{"FLAC CRC-16", 16, 0x8005}, {"Ogg CRC-32", 32, 0x04C11DB7}};
  std::mt19937 random(7);
  std::vector<uint8_t> data(5000);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  for (const CrcFoldingKind kind : {CrcFoldingKind::Narrow, CrcFoldingKind::Wide}) {
    if (!HasCarrylessMultiply(kind)) continue;
    for (const Crc& c : crcs) {
      SCOPED_TRACE(std::string(c.Name) + (kind == CrcFoldingKind::Wide ? " wide" : " narrow"));
      const CrcFolding folding = MakeCrcFolding(c.Width, c.Polynomial);
      for (size_t length = FoldedCrcMinLength; length < data.size(); length += length < 400 ? 1 : 397) {
        const uint32_t start = static_cast<uint32_t>(random()) >> (32 - c.Width);
        const size_t offset = length % 13;  // runs that begin anywhere
        uint8_t folded[16];
        const size_t done = FoldCrcAs(kind, folding, data.data() + offset, length, start, folded);
        ASSERT_LE(done, length);
        ASSERT_LT(length - done, 16u);
        ASSERT_EQ(done % 16, 0u);
        const uint32_t crc = BitwiseCrc(c.Width, c.Polynomial, folded, 16, 0);
        EXPECT_EQ(BitwiseCrc(c.Width, c.Polynomial, data.data() + offset + done, length - done, crc),
                  BitwiseCrc(c.Width, c.Polynomial, data.data() + offset, length, start))
            << "length " << length;
      }
    }
  }
}

}  // namespace
