// Frame-header decoding: every version and layer, the sizes, the refusals, and where a
// Xing tag sits.
#include <gtest/gtest.h>

#include "audio/mp3/MP3FrameHeader.h"

namespace {

// Checks DecodeFrameHeader on single 32-bit header words, with no file or stream involved. Each
// test hands a word and an MP3FrameInfo to the decoder, then reads the result from that record's
// fields and accessors, or passes it on to XingTagOffset. Hand-written tables pin exact values,
// and a closing sweep over the header bits checks the count of accepted words and the bounds of
// their sizes.
struct HeaderCase {
  const char* what;
  uint32_t h;
  bool valid;
  int bitRate, sampleRate, samples, frameSize;
};

TEST(MP3FrameHeader, DecodesEveryVersionAndLayer) {
  const HeaderCase cases[] = {
      // sync | version | layer | !crc | bit-rate idx | rate idx | pad | ...
      {"MPEG 1 Layer III 128k 44100", 0xFFFB9000, true, 128000, 44100, 1152, 417},
      {"  padded", 0xFFFB9200, true, 128000, 44100, 1152, 418},
      {"  with CRC", 0xFFFA9000, true, 128000, 44100, 1152, 417},
      {"MPEG 1 Layer III 320k 32000", 0xFFFBE800, true, 320000, 32000, 1152, 1440},
      {"MPEG 1 Layer III 32k 48000", 0xFFFB1400, true, 32000, 48000, 1152, 96},
      {"MPEG 1 Layer II 384k 48000", 0xFFFDE400, true, 384000, 48000, 1152, 1152},
      {"MPEG 1 Layer II 192k 44100", 0xFFFDA000, true, 192000, 44100, 1152, 626},
      {"MPEG 1 Layer I 32k 44100", 0xFFFF1000, true, 32000, 44100, 384, 32},
      {"  padded: one more 4-byte slot", 0xFFFF1200, true, 32000, 44100, 384, 36},
      {"MPEG 1 Layer I 448k 32000", 0xFFFFE800, true, 448000, 32000, 384, 672},
      {"MPEG 2 Layer III 64k 22050 mono", 0xFFF380C0, true, 64000, 22050, 576, 208},
      {"MPEG 2 Layer III 160k 16000", 0xFFF3E800, true, 160000, 16000, 576, 720},
      {"MPEG 2 Layer II 8k 24000", 0xFFF51400, true, 8000, 24000, 1152, 48},
      {"MPEG 2 Layer I 256k 22050", 0xFFF7E000, true, 256000, 22050, 384, 556},
      {"MPEG 2.5 Layer III 16k 8000 mono", 0xFFE328C0, true, 16000, 8000, 576, 144},
      {"MPEG 2.5 Layer III 8k 11025", 0xFFE31000, true, 8000, 11025, 576, 52},
      {"MPEG 2.5 Layer II 160k 8000 padded", 0xFFE5EA00, true, 160000, 8000, 1152, 2881},
      {"no sync", 0xFFDB9000, false, 0, 0, 0, 0},
      {"reserved version", 0xFFEB9000, false, 0, 0, 0, 0},
      {"reserved layer", 0xFFF99000, false, 0, 0, 0, 0},
      {"free format", 0xFFFB0000, false, 0, 0, 0, 0},
      {"bit-rate index 15", 0xFFFBF000, false, 0, 0, 0, 0},
      {"sample-rate index 3", 0xFFFB9C00, false, 0, 0, 0, 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    MP3FrameInfo info;
    EXPECT_EQ(DecodeFrameHeader(c.h, info), c.valid);
    EXPECT_EQ(info.Valid != 0, c.valid);
    EXPECT_EQ(info.Header, c.h);
    // Synced depends on the top 11 bits alone, so a refused header can still be synced; among the
    // refusals only the "no sync" row has one of those bits clear.
    EXPECT_EQ(info.Synced != 0, (c.h >> 21) == 0x7FF);
    if (!c.valid) continue;
    EXPECT_EQ(info.BitRate, c.bitRate);
    EXPECT_EQ(info.SampleRate, c.sampleRate);
    EXPECT_EQ(info.SamplesPerFrame, c.samples);
    EXPECT_EQ(info.FrameSize, c.frameSize);
    // Only the 4 header bytes come off: the row with a CRC expects 413, the same as the row
    // without.
    EXPECT_EQ(info.PayloadSize, c.frameSize - 4);
  }
}

TEST(MP3FrameHeader, FieldsOfTheRawHeader) {
  MP3FrameInfo info;
  // MPEG 1 Layer III, CRC, 128k, 44100, padding, private, joint stereo, mode ext 2,
  // copyright, original, emphasis 1.
  ASSERT_TRUE(DecodeFrameHeader(0xFFFA936D, info));
  EXPECT_EQ(info.Version(), MP3FrameInfo::VersionMpeg1);
  EXPECT_EQ(info.Layer(), MP3FrameInfo::LayerIII);
  // The header stores Layer III as the bits 01, so the number is not the raw field.
  EXPECT_EQ(info.LayerNumber(), 3);
  EXPECT_EQ(info.ProtectionBit(), 0);
  EXPECT_EQ(info.BitRateIndex(), 9);
  EXPECT_EQ(info.SampleRateIndex(), 0);
  EXPECT_EQ(info.PaddingBit(), 1);
  EXPECT_EQ(info.PrivateBit(), 1);
  EXPECT_EQ(info.ChannelMode(), 1);
  EXPECT_EQ(info.ModeExtension(), 2);
  EXPECT_EQ(info.CopyrightBit(), 1);
  EXPECT_EQ(info.OriginalBit(), 1);
  EXPECT_EQ(info.Emphasis(), 1);
  // Joint stereo still carries two channels.
  EXPECT_EQ(info.Channels(), 2);
}

// The offset counts from the frame's start: 4 header bytes plus 32, 17 or 9 bytes of side
// information give 36, 21 or 13.
TEST(MP3FrameHeader, XingTagSitsAtTheEndOfTheSideInformation) {
  const struct {
    uint32_t h;
    int offset;
  } cases[] = {
      {0xFFFB9000, 36},  // MPEG 1 stereo
      {0xFFFB90C0, 21},  // MPEG 1 single channel
      {0xFFF39000, 21},  // MPEG 2 stereo
      {0xFFF380C0, 13},  // MPEG 2 single channel
      {0xFFE328C0, 13},  // MPEG 2.5 single channel
      {0xFFE32840, 21},  // MPEG 2.5 joint stereo
  };
  for (const auto& c : cases) {
    MP3FrameInfo info;
    ASSERT_TRUE(DecodeFrameHeader(c.h, info)) << std::hex << c.h;
    EXPECT_EQ(XingTagOffset(info), c.offset) << std::hex << c.h;
  }
}

TEST(MP3FrameHeader, EveryValidHeaderHasAFrameThatFitsTheFrameBuffer) {
  int valid = 0;
  for (uint32_t low = 0; low < 0x200000; low += 0x200) {  // every field above the private bit
    MP3FrameInfo info;
    if (!DecodeFrameHeader(0xFFE00000u | low, info)) continue;
    ++valid;
    ASSERT_GT(info.FrameSize, 4);
    // The largest frame is MPEG 2.5 Layer II, 160k at 8000 Hz: 144 * 160000 / 8000 = 2880, plus
    // one padding byte.
    ASSERT_LE(info.FrameSize, 2881);
  }
  // 3 versions x 3 layers x 14 bit rates x 3 sample rates x 2 protection x 2 padding
  EXPECT_EQ(valid, 3 * 3 * 14 * 3 * 2 * 2);
}

}  // namespace
