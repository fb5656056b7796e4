// The Xing frame as the writer builds and fills it.
#include <gtest/gtest.h>

#include "audio/mp3/MP3FrameHeader.h"
#include "audio/mp3/MP3_Writer.h"

namespace {

// Joins four bytes, most significant first. Each high byte is widened before its shift, so a byte
// of 0x80 or more at the top does not land in the sign bit of an int. The caller must leave four
// bytes from at on.
uint32_t Be32(const std::vector<uint8_t>& d, int at) {
  return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
         static_cast<uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

struct XingCase {
  const char* what;
  uint32_t source;   // first audio frame's header
  uint32_t header;   // the Xing frame's header
  int size;          // its size
  // Where "Xing" stands: the 4 header bytes plus the side information, which takes 32 bytes for
  // MPEG 1 stereo, 17 for MPEG 1 mono and 9 for MPEG 2 mono, so 36, 21 and 13.
  int tagAt;
};

// The fields need 116 bytes from the tag on: 4 for "Xing", 4 for the flags, 4 for the frame count,
// 4 for the byte count and 100 for the table. In the first case 36 + 116 = 152 fits the 156 bytes
// of 48 kbit/s but not the 130 of 40 kbit/s.
TEST(MP3Writer, BuildsTheSmallestFrameThatHoldsTheFields) {
  const XingCase cases[] = {
      {"MPEG 1 Layer III stereo 44100: 48 kbit/s", 0xFFFB9064, 0xFFFB3064, 156, 36},
      {"  from a padded frame with CRC: no padding, no CRC", 0xFFFAB264, 0xFFFB3064, 156, 36},
      {"MPEG 1 Layer III mono 48000", 0xFFFB94C4, 0xFFFB34C4, 144, 21},
      {"MPEG 2 Layer III mono 22050: tag at byte 13", 0xFFF360C4, 0xFFF350C4, 130, 13},
      {"MPEG 2.5 Layer III mono 8000: its own bit rate", 0xFFE328C4, 0xFFE328C4, 144, 13},
      {"MPEG 1 Layer II stereo 44100", 0xFFFDA004, 0xFFFD2004, 156, 36},
      {"MPEG 1 Layer I stereo 44100", 0xFFFF1004, 0xFFFF5004, 4 * (12 * 160000 / 44100), 36},
  };
  for (const XingCase& c : cases) {
    SCOPED_TRACE(c.what);
    MP3FrameInfo first;
    ASSERT_TRUE(DecodeFrameHeader(c.source, first));
    auto xing = MP3_Writer::BuildXingFrame(first, true, true, true, false);
    ASSERT_TRUE(xing);
    EXPECT_EQ(xing->Header, c.header);
    EXPECT_EQ(xing->Size, c.size);
    ASSERT_EQ(static_cast<int>(xing->Data.size()), c.size);
    MP3FrameInfo own;
    ASSERT_TRUE(DecodeFrameHeader(xing->Header, own));
    EXPECT_EQ(own.FrameSize, c.size);  // a real frame of its bit rate
    EXPECT_GE(c.size, c.tagAt + 116);
    // The next smaller bit rate would not hold the fields.
    EXPECT_LT(FrameBytes(own.Layer(), own.SamplesPerFrame,
                         FrameBitRate(own.Version(), own.Layer(), own.BitRateIndex() - 1), own.SampleRate, 0),
              c.tagAt + 116);
    EXPECT_EQ(Be32(xing->Data, 0), c.header);
    EXPECT_EQ(std::string(xing->Data.begin() + c.tagAt, xing->Data.begin() + c.tagAt + 4), "Xing");
    // The flags are 1 for frames, 2 for bytes and 4 for the table; quality, 8, was not asked for.
    EXPECT_EQ(Be32(xing->Data, c.tagAt + 4), 7u);
    // Filling starts right behind the tag and its flags.
    EXPECT_EQ(xing->WriteOffset, c.tagAt + 8);
    for (int i = 4; i < c.tagAt; ++i) EXPECT_EQ(xing->Data[i], 0) << i;
  }
}

TEST(MP3Writer, FillsFramesBytesAndTheTableOfContents) {
  MP3FrameInfo first;
  ASSERT_TRUE(DecodeFrameHeader(0xFFFB9064, first));
  auto xing = MP3_Writer::BuildXingFrame(first, true, true, true, false);
  ASSERT_TRUE(xing);
  MP3_Writer::FillXingFrame(*xing, 0x01020304, 0xA0B0C0D0, 99);
  // The tag is at 36 here, so the first field is at 36 + 8 = 44.
  EXPECT_EQ(Be32(xing->Data, 44), 0x01020304u);
  EXPECT_EQ(Be32(xing->Data, 48), 0xA0B0C0D0u);
  const int toc = 52;
  // The expected entries fit i * 255 / 99 rounded down: 2.57 gives 2, 5.15 gives 5, and entry 99
  // gives 255.
  EXPECT_EQ(xing->Data[toc + 0], 0);
  EXPECT_EQ(xing->Data[toc + 1], 2);
  EXPECT_EQ(xing->Data[toc + 2], 5);
  EXPECT_EQ(xing->Data[toc + 3], 7);
  EXPECT_EQ(xing->Data[toc + 99], 255);
  for (int i = 1; i < 100; ++i) EXPECT_GE(xing->Data[toc + i], xing->Data[toc + i - 1]);
  // Nothing after the table: quality was not asked for.
  for (int i = toc + 100; i < xing->Size; ++i) EXPECT_EQ(xing->Data[i], 0) << i;

  // With quality only: the flags say 8 and the value follows them.
  auto quality = MP3_Writer::BuildXingFrame(first, false, false, false, true);
  ASSERT_TRUE(quality);
  EXPECT_EQ(Be32(quality->Data, 40), 8u);
  MP3_Writer::FillXingFrame(*quality, 1, 2, 77);
  // Fields that are absent take no room, so the quality moves up to 44.
  EXPECT_EQ(Be32(quality->Data, 44), 77u);
  MP3_Writer::FreeXingFrame(quality);
  EXPECT_FALSE(quality);
}

}  // namespace
