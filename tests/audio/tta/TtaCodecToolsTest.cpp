// Our TTA decoder against ffmpeg's decoder, and our encoder against ffmpeg's encoder, on
// streams ffmpeg writes at test time: every format, channel count and rate the format is
// used with, all written by one ffmpeg run and decoded by another.
#include <gtest/gtest.h>

#include "audio/tta/TTA_Format.h"
#include "audio/tta/TTA_Reader.h"
#include "tests/audio/tta/TtaTestFiles.h"
#include "tests/common/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ShellQuote;
using ttatest::SourceSpec;
namespace fs = std::filesystem;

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

// Each source against ffmpeg: its decode by ours equals ffmpeg's, and our encoding of the
// values is ffmpeg's stream byte for byte.
void ExpectCodecAgrees(const SourceSpec& spec, const fs::path& tta, const fs::path& decodedByFfmpeg) {
  const ttatest::Decoded ours = ttatest::DecodeWithOurs(tta);
  EXPECT_EQ(ours.DamagedFrames, 0u);
  EXPECT_EQ(ours.Header.Channels, spec.Channels);
  EXPECT_EQ(ours.Header.SampleRate, static_cast<uint32_t>(spec.Rate));
  EXPECT_EQ(ours.Header.BitsPerSample, ttatest::BitsOf(spec));
  EXPECT_EQ(ours.Values.size(), size_t{ours.Header.DataLength} * spec.Channels);
  const std::vector<uint8_t> pcm = ReadBytes(decodedByFfmpeg);
  ASSERT_FALSE(pcm.empty());
  EXPECT_TRUE(ttatest::AsFfmpegPcm(ttatest::BitsOf(spec), ours.Values) == pcm) << "decoded samples differ";
  TTA_Reader reader(FileIO_PosixBuffered, 131072);
  ASSERT_TRUE(reader.Open(testsupport::U16(tta.string())));
  EXPECT_FALSE(reader.Scan(false)) << "the full scan calls a sound stream damaged";

  // ffmpeg appends an APEv2 tag after the last frame; the stream before it must be ours.
  const std::vector<uint8_t> reference = ReadBytes(tta);
  const std::vector<uint8_t> encoded =
      ttatest::EncodeWithOurs(tta.parent_path() / (spec.Name + ".ours.tta"), ours.Header, ours.Values);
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

// Every source is made by one ffmpeg run and decoded by another, then checked on its own.
TEST(TtaCodecTools, EverySourceDecodesAsFfmpegAndEncodesByteForByte) {
  REQUIRE_TOOL("ffmpeg");
  testsupport::TempDir dir;
  std::vector<fs::path> tta;
  std::string inputs, outputs;
  for (const SourceSpec& spec : Specs()) {
    tta.push_back(dir / (spec.Name + ".tta"));
    const std::string k = std::to_string(tta.size() - 1);
    inputs += " -i " + ShellQuote(tta.back().string());
    outputs += " -map " + k + ":a:0 -f " + ttatest::FfmpegRawFormat(ttatest::BitsOf(spec)) + " " +
               ShellQuote((dir / (spec.Name + ".pcm")).string());
  }
  const auto made = testsupport::Run(
      ttatest::FfmpegEncodeAllCommand(Specs(), tta) + " && ffmpeg -nostdin -v error -y" + inputs + outputs, true);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  for (size_t k = 0; k < Specs().size(); ++k) {
    SCOPED_TRACE(Specs()[k].Name);
    ExpectCodecAgrees(Specs()[k], tta[k], dir / (Specs()[k].Name + ".pcm"));
  }
}

}  // namespace
