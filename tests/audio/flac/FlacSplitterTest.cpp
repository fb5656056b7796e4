// The FLAC splitter along cue sheets, checked with flac, ffmpeg and metaflac: every output
// decodes to exactly the source's samples of the frames that start in its track.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Audio_Splitter.h"
#include "tests/audio/flac/FlacReaderChecks.h"
#include "tests/audio/flac/FlacSplitChecks.h"
#include "tests/audio/flac/FlacSynth.h"
#include "tests/audio/flac/FlacTools.h"
#include "tests/common/TestSupport.h"

using flacsplit::ExpectOutputs;
using flacsplit::Source;
using flacsplit::SplitRun;
using flacsplit::TrackSpec;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Four tracks over 20 s, with pregaps before tracks 2 and 3; no index falls on a frame start.
const std::vector<TrackSpec> FourTracks = {
    {{{1, 0}}},
    {{{0, 4 * 75 + 20}, {1, 5 * 75 + 10}}},
    {{{0, 9 * 75 + 33}, {1, 10 * 75 + 1}}},
    {{{1, 15 * 75 + 44}}},
};

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The expectation of track i of a one-FILE split: titled "Track N", the web address given.
flacsplit::OutputCheck TrackCheck(const SplitRun& run, const Source& src, int i, bool addGaps,
                                  const std::string& webAddress) {
  const auto [first, end] = run.Stretch(0, i, addGaps, src.Rate);
  flacsplit::OutputCheck check{run.Output(i), src.Frames(first, end), src.SampleBytes, {}};
  check.Expectation.Title = "Track " + std::to_string(i + 1);
  check.Expectation.WebAddress = webAddress;
  return check;
}

const std::string DefaultWebAddress = testsupport::U8(std::u16string(Audio_Splitter::DefaultWebAddress));

// The tracks of a one-FILE split with add-gaps: each one sound and exactly its frames,
// all of them together the source.
void ExpectTracksJoinToTheSource(const SplitRun& run, const Source& src, int tracks) {
  std::vector<flacsplit::OutputCheck> checks;
  std::vector<std::vector<uint8_t>> parts;
  for (int i = 0; i < tracks; ++i) {
    EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;
    checks.push_back(TrackCheck(run, src, i, true, DefaultWebAddress));
    parts.push_back(checks.back().Pcm);
  }
  ExpectOutputs(checks);
  EXPECT_TRUE(Join(parts) == src.Pcm);
}

class FlacSplitBase : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TOOLS("flac", "metaflac", "ffmpeg", "sox");
  }
  TempDir Dir;
};

class FlacSplit : public FlacSplitBase {};

// One source split without and with the gaps, the outputs of both checked together.
TEST_F(FlacSplit, FourTracksDecodeToTheirFramesWithAndWithoutGaps) {
  const fs::path file = Dir / "src.flac";
  ASSERT_TRUE(flactools::EncodeNoise(file, 44100, 16, 2, "20 pinknoise", "-5 -T TITLE=Source -T ARTIST=Someone"));
  const Source src = Source::Load(file);
  std::vector<flacsplit::OutputCheck> checks;
  std::vector<std::vector<uint8_t>> joined;  // each mode's tracks together
  for (const bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "add gaps" : "no gaps");
    SplitRun run(Dir / (addGaps ? "gaps" : "plain"));
    run.WebAddress = u"https://example.org/k";
    run.AddFile(file, src.LengthInCdFrames(), FourTracks);
    run.Run(addGaps);
    std::vector<std::vector<uint8_t>> parts;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;
      const auto first = run.Stretch(0, i, addGaps, src.Rate).first;
      if (i > 0) {
        for (int64_t start : src.FrameStarts) ASSERT_NE(start, first) << "a cut on a frame start proves nothing";
      }
      checks.push_back(TrackCheck(run, src, i, addGaps, "https://example.org/k"));
      parts.push_back(checks.back().Pcm);
    }
    joined.push_back(Join(parts));
  }
  ExpectOutputs(checks);
  // With the gaps, the tracks together are the source; without, the pregaps are missing.
  EXPECT_LT(joined[0].size(), src.Pcm.size());
  EXPECT_TRUE(joined[1] == src.Pcm);
}

TEST_F(FlacSplitBase, DefaultWebAddressAndNoComment) {
  const fs::path file = Dir / "src.flac";
  ASSERT_TRUE(flactools::EncodeNoise(file, 44100, 16, 2, "6 pinknoise", "-5"));
  const Source src = Source::Load(file);
  SplitRun run(Dir / "out");
  run.AddFile(file, src.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 3 * 75 + 7}}}});
  run.Run(false, false);
  std::vector<flacsplit::OutputCheck> checks;
  for (int i = 0; i < 2; ++i) {
    checks.push_back(TrackCheck(run, src, i, false, DefaultWebAddress));
    checks.back().Expectation.HasComment = false;
  }
  ExpectOutputs(checks);
}

struct SourceKind {
  const char* Name;
  uint32_t Rate;
  int Bits;
  const char* Options;
};

class FlacSplitSources : public FlacSplitBase, public ::testing::WithParamInterface<SourceKind> {};

INSTANTIATE_TEST_SUITE_P(Sources, FlacSplitSources,
                         ::testing::Values(SourceKind{"level0", 44100, 16, "-0"}, SourceKind{"block192", 44100, 16, "-5 --blocksize=192"},
                                           SourceKind{"block16384", 44100, 16, "-5 --lax --blocksize=16384"},
                                           SourceKind{"white24bit96k", 96000, 24, "-5"},
                                           SourceKind{"rate192k", 192000, 24, "-5"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(FlacSplitSources, EveryOutputDecodesToItsFrames) {
  const SourceKind& k = GetParam();
  const fs::path file = Dir / "src.flac";
  ASSERT_TRUE(flactools::EncodeNoise(file, k.Rate, k.Bits, 2, "4 whitenoise vol 0.7", k.Options));
  const Source src = Source::Load(file);
  SplitRun run(Dir / "out");
  run.AddFile(file, src.LengthInCdFrames(), {{{{1, 0}}}, {{{0, 1 * 75 + 5}, {1, 1 * 75 + 40}}}, {{{1, 3 * 75 + 11}}}});
  run.Run(true);
  ExpectTracksJoinToTheSource(run, src, 3);
}

// Sources whose audio does not follow a plain metadata area: a leading ID3v2 tag, an
// unknown total from ffmpeg writing to a pipe, a picture with 200000 bytes of padding.
enum class Prepared { Id3v2Prefix, UnknownTotal, PictureAndPadding };

std::string PreparedName(Prepared p) {
  switch (p) {
    case Prepared::Id3v2Prefix: return "Id3v2Prefix";
    case Prepared::UnknownTotal: return "UnknownTotal";
    case Prepared::PictureAndPadding: return "PictureAndPadding";
  }
  return "Unknown";
}

class FlacSplitPrepared : public FlacSplitBase, public ::testing::WithParamInterface<Prepared> {};

INSTANTIATE_TEST_SUITE_P(Sources, FlacSplitPrepared,
                         ::testing::Values(Prepared::Id3v2Prefix, Prepared::UnknownTotal, Prepared::PictureAndPadding),
                         [](const auto& info) { return PreparedName(info.param); });

TEST_P(FlacSplitPrepared, TracksJoinToTheSource) {
  const fs::path encoded = Dir / "encoded.flac", file = Dir / "src.flac";
  ASSERT_TRUE(flactools::EncodeNoise(encoded, 44100, 16, 2, "5 pinknoise", "-5"));
  const std::string q = testsupport::ShellQuote(file.string());
  switch (GetParam()) {
    case Prepared::Id3v2Prefix: {
      // ID3v2.3 with a TIT2 frame and 20 bytes of padding (tag size 36).
      std::vector<uint8_t> bytes = testsupport::HexBytes(
          "49 44 33 03 00 00 00 00 00 24 | 54 49 54 32 00 00 00 06 00 00 00 54 69 74 6C 65");
      bytes.resize(10 + 36, 0);
      const std::vector<uint8_t> stream = testsupport::ReadBytes(encoded);
      bytes.insert(bytes.end(), stream.begin(), stream.end());
      testsupport::WriteBytes(file, bytes);
      break;
    }
    case Prepared::UnknownTotal:
      ASSERT_EQ(testsupport::Run("ffmpeg -v error -nostdin -i " + testsupport::ShellQuote(encoded.string()) +
                                 " -f flac pipe:1 > " + q)
                    .exitCode,
                0);
      ASSERT_EQ(flactools::ListBlocks(file).at(0).Fields.at("total samples"), "0");
      break;
    case Prepared::PictureAndPadding:
      fs::copy_file(encoded, file);
      testsupport::WriteBytes(Dir / "cover.png", flaccheck::TinyPng());
      ASSERT_EQ(testsupport::Run("metaflac --import-picture-from=" + testsupport::ShellQuote((Dir / "cover.png").string()) +
                                 " --add-padding=200000 --set-tag=TITLE=Source " + q)
                    .exitCode,
                0);
      break;
  }
  ASSERT_TRUE(flactools::FlacTestPasses(file));
  const Source src = Source::Load(file);
  SplitRun run(Dir / "out");
  run.AddFile(file, src.LengthInCdFrames(), {{{{1, 0}}}, {{{0, 2 * 75 + 3}, {1, 2 * 75 + 50}}}});
  run.Run(true);
  ExpectTracksJoinToTheSource(run, src, 2);
}

class FlacSplitRealWorld : public FlacSplitBase, public ::testing::WithParamInterface<std::string> {};

TEST_P(FlacSplitRealWorld, SoundFilesGiveTracksThatJoinToTheSourceDamagedOnesAreMarked) {
  const fs::path file = testsupport::SharedFixtures() / GetParam();
  if (!flactools::FlacTestPasses(file)) {
    // A file flac rejects, split whole as one track: the track holds the sound frames and
    // is reported damaged, or fails when none of it can be read.
    SplitRun run(Dir / "out");
    run.AddFile(file, 75, {{{{1, 0}}}});
    run.Run(false);
    const int status = run.StatusOf(0);
    if (status == static_cast<int>(SplitStatus::Damaged)) EXPECT_TRUE(flactools::FlacTestPasses(run.Output(0)));
    else EXPECT_EQ(status, static_cast<int>(SplitStatus::InputDamaged));
    return;
  }
  const Source src = Source::Load(file);
  const int length = src.LengthInCdFrames();
  ASSERT_GE(length, 30);
  SplitRun run(Dir / "out");
  run.AddFile(file, length, {{{{1, 0}}}, {{{0, length / 3}, {1, length / 3 + 4}}}, {{{1, 2 * length / 3 + 1}}}});
  run.Run(true);
  ExpectTracksJoinToTheSource(run, src, 3);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FlacSplitRealWorld);
INSTANTIATE_TEST_SUITE_P(Shared, FlacSplitRealWorld, ::testing::ValuesIn(testsupport::SharedFixtureNames(".flac")),
                         [](const auto& info) { return testsupport::FixtureTestName(info.param); });

}  // namespace
