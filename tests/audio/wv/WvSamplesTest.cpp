// Decoded samples as the PCM bytes their MD5 covers, in every layout a source can have had.
#include <gtest/gtest.h>

#include <vector>

#include "audio/wv/WV_Samples.h"

namespace {

// Packs each case into a buffer and compares the bytes with ones worked out by hand.
TEST(WvSamples, PackToBytesInEveryLayout) {
  struct Case {
    const char* Name;
    WV_ByteLayout Layout;
    std::vector<int32_t> Samples;
    std::vector<uint8_t> Bytes;
  };
  // Unsigned layouts shift by half the range: in 8 bits -128 becomes 0x00 and 0 becomes 0x80, in
  // 16 bits 0 becomes 0x8000, stored as 00 80. Signed ones keep two's complement: -2 is 0xFFFE, so
  // FE FF in little-endian. Floats arrive as their bit pattern, 0x3F800000 being 1.0.
  const Case cases[] = {
      {"8-bit WAVE is unsigned", {1, false, false, false}, {-128, 0, 127}, {0x00, 0x80, 0xFF}},
      {"8-bit signed", {1, false, true, false}, {-128, 0, 127}, {0x80, 0x00, 0x7F}},
      {"16-bit little-endian", {2, false, false, false}, {-2, 0x1234}, {0xFE, 0xFF, 0x34, 0x12}},
      {"16-bit big-endian", {2, true, false, false}, {-2, 0x1234}, {0xFF, 0xFE, 0x12, 0x34}},
      {"16-bit unsigned", {2, false, false, true}, {-32768, 0}, {0x00, 0x00, 0x00, 0x80}},
      {"24-bit little-endian", {3, false, false, false}, {-1, 0x123456}, {0xFF, 0xFF, 0xFF, 0x56, 0x34, 0x12}},
      {"24-bit big-endian", {3, true, false, false}, {0x123456}, {0x12, 0x34, 0x56}},
      {"32-bit float bits", {4, false, false, false}, {0x3F800000}, {0x00, 0x00, 0x80, 0x3F}},
  };
  for (const Case& c : cases) {
    // One byte more than needed, set to 0xAA: it must survive, which shows that packing stops at
    // the last sample.
    std::vector<uint8_t> bytes(c.Bytes.size() + 1, 0xAA);
    PackToBytes(c.Layout, c.Samples.data(), c.Samples.size(), bytes.data());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), c.Bytes) << c.Name;
    EXPECT_EQ(bytes.back(), 0xAA) << c.Name << ": wrote past the samples";
  }
}

}  // namespace
