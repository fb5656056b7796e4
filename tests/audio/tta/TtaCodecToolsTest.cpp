// Our TTA decoder against ffmpeg's decoder, and our encoder against ffmpeg's encoder, on
// streams ffmpeg writes at test time: every format, channel count and rate the format is
// used with.
#include <gtest/gtest.h>


#include "audio/tta/TTA_Format.h"
#include "audio/tta/TTA_Reader.h"
#include "tests/audio/tta/TtaTestFiles.h"
#include "tests/common/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ShellQuote;
using ttatest::SourceSpec;

const std::vector<SourceSpec>& Specs() {
  static const std::vector<SourceSpec> specs = {
      {"u8_mono_8000", "u8", 1, 8000, 2.5},
      {"u8_stereo_44100", "u8", 2, 44100, 2.5},
      {"s16_mono_32000", "s16", 1, 32000, 2.5},
      {"s16_stereo_44100", "s16", 2, 44100, 2.5},
      {"s16_six_48000", "s16", 6, 48000, 2.2},
      {"s24_stereo_44100", "s32", 2, 44100, 2.5},
      {"s24_six_32000", "s32", 6, 32000, 1.5},
      {"s24_white_mono_48000", "s32", 1, 48000, 2.5, "white"},
      {"s16_white_stereo_44100", "s16", 2, 44100, 1.5, "white"},
      {"s16_one_frame_44100", "s16", 2, 44100, 46080.0 / 44100},
  };
  return specs;
}

class TtaCodecTools : public ::testing::TestWithParam<SourceSpec> {
protected:
  testsupport::TempDir Dir;
};

TEST_P(TtaCodecTools, DecodesAsFfmpegAndEncodesByteForByte) {
  REQUIRE_TOOL("ffmpeg");
  const SourceSpec& spec = GetParam();
  // Each case makes only its own source: ctest runs every case in a process of its own.
  const auto tta = Dir / (spec.Name + ".tta");
  const auto made = testsupport::Run(ttatest::FfmpegEncodeCommand(spec, tta) + " && ffmpeg -nostdin -v error -y -i " +
                                         ShellQuote(tta.string()) + " -f " + ttatest::FfmpegRawFormat(ttatest::BitsOf(spec)) +
                                         " " + ShellQuote((Dir / (spec.Name + ".pcm")).string()),
                                     true);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const ttatest::Decoded ours = ttatest::DecodeWithOurs(tta);
  EXPECT_EQ(ours.DamagedFrames, 0u);
  EXPECT_EQ(ours.Header.Channels, spec.Channels);
  EXPECT_EQ(ours.Header.SampleRate, static_cast<uint32_t>(spec.Rate));
  EXPECT_EQ(ours.Header.BitsPerSample, ttatest::BitsOf(spec));
  EXPECT_EQ(ours.Values.size(), size_t{ours.Header.DataLength} * spec.Channels);
  const std::vector<uint8_t> pcm = ReadBytes(Dir / (spec.Name + ".pcm"));
  ASSERT_FALSE(pcm.empty());
  EXPECT_TRUE(ttatest::AsFfmpegPcm(ttatest::BitsOf(spec), ours.Values) == pcm) << "decoded samples differ";
  TTA_Reader reader(FileIO_PosixBuffered, 131072);
  ASSERT_TRUE(reader.Open(testsupport::U16(tta.string())));
  EXPECT_FALSE(reader.Scan(false)) << "the full scan calls a sound stream damaged";

  // ffmpeg appends an APEv2 tag after the last frame; the stream before it must be ours.
  const std::vector<uint8_t> reference = ReadBytes(tta);
  const std::vector<uint8_t> encoded = ttatest::EncodeWithOurs(Dir / (spec.Name + ".ours.tta"), ours.Header, ours.Values);
  ASSERT_LE(encoded.size(), reference.size());
  ASSERT_GT(encoded.size(), 22u);
  size_t firstDifference = encoded.size();
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != reference[i]) {
      firstDifference = i;
      break;
    }
  }
  EXPECT_EQ(firstDifference, encoded.size()) << "first differing byte";
  const size_t rest = reference.size() - encoded.size();
  EXPECT_TRUE(rest == 0 || (rest >= 32 && std::equal(reference.begin() + encoded.size(),
                                                     reference.begin() + encoded.size() + 8, "APETAGEX")))
      << "ffmpeg's file goes on with something other than its tag";
}

INSTANTIATE_TEST_SUITE_P(Sources, TtaCodecTools, ::testing::ValuesIn(Specs()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
