// The TTA splitter against ffmpeg: every output must pass ffmpeg's strict decoding and hold
// exactly the source's samples of its stretch; sources are made by ffmpeg at test time.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "baselib/cue/CUE_File.h"

#include "audio/Audio_SplitReport.h"
#include "tests/audio/tta/TtaSplitHarness.h"
#include "tests/audio/tta/TtaTestFiles.h"
#include "tests/common/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;
using ttatest::PcmSource;
using ttatest::TtaSplitRun;
namespace fs = std::filesystem;

constexpr int Ok = static_cast<int>(SplitStatus::Ok);

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class TtaSplitterTools : public ::testing::Test {
public:
  // The sources every case cuts, made and decoded once.
  static void SetUpTestSuite() {
    if (!testsupport::HaveTool("ffmpeg")) return;
    Dir = std::make_unique<testsupport::TempDir>();
    const std::vector<ttatest::SourceSpec> specs = {
        {"a44", "s16", 2, 44100, 5.0},         {"b44", "s16", 2, 44100, 3.1},
        {"mono44", "s16", 1, 44100, 3.0},      {"p32", "s16", 2, 32000, 4.2},
        {"w24", "s32", 2, 48000, 3.0, "white"},
    };
    std::string batch = "set -e\n";
    for (const auto& spec : specs) batch += ttatest::FfmpegEncodeCommand(spec, *Dir / (spec.Name + ".tta")) + "\n";
    const auto made = testsupport::Run(batch, true);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // a44 carries tags on both sides, as a tagged album image would (ffmpeg's APEv2 tag
    // stays between the frames and the ID3v1 record).
    ttatest::WrapInTags(*Dir / "a44.tta", "Source title", "Source artist");

    std::vector<fs::path> paths;
    for (const auto& spec : specs) paths.push_back(*Dir / (spec.Name + ".tta"));
    std::string errors;
    auto s16 = ttatest::FfmpegDecodeAll({paths[0], paths[1], paths[2], paths[3]}, "s16le", errors);
    auto s32 = ttatest::FfmpegDecodeAll({paths[4]}, "s32le", errors);
    for (size_t i = 0; i < specs.size(); ++i) {
      PcmSource& s = Sources[specs[i].Name];
      s.Path = paths[i];
      s.Pcm = i < 4 ? s16[i] : s32[0];
      s.SampleBytes = static_cast<size_t>(specs[i].Channels) * (i < 4 ? 2 : 4);
      s.Rate = static_cast<uint32_t>(specs[i].Rate);
    }
  }
  static void TearDownTestSuite() {
    Sources.clear();
    Dir.reset();
  }

protected:
  void SetUp() override {
    REQUIRE_TOOL("ffmpeg");
    ASSERT_TRUE(Dir);
  }

  // Decodes the outputs with ffmpeg and compares each with its expected PCM.
  static void ExpectOutputs(const TtaSplitRun& run, const std::vector<std::vector<uint8_t>>& expected,
                            const std::string& rawFormat = "s16le") {
    std::vector<fs::path> outputs;
    for (size_t i = 0; i < expected.size(); ++i) outputs.push_back(run.Output(static_cast<int>(i)));
    std::string errors;
    const auto decoded = ttatest::FfmpegDecodeAll(outputs, rawFormat, errors);
    EXPECT_EQ(errors, "");
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(outputs[i].filename().string());
      EXPECT_EQ(run.StatusOf(static_cast<int>(i)), Ok);
      ASSERT_FALSE(expected[i].empty());
      EXPECT_EQ(decoded[i].size(), expected[i].size());
      EXPECT_TRUE(decoded[i] == expected[i]) << "samples differ from the source's stretch";
    }
  }

  TtaSplitRun NewRun(const std::string& name) { return TtaSplitRun(Work.path() / name); }

  // Each track's stretch of the one FILE; all of them joined into whole.
  static std::vector<std::vector<uint8_t>> Slices(const TtaSplitRun& run, const PcmSource& src, bool addGaps,
                                                  std::vector<uint8_t>& whole) {
    std::vector<std::vector<uint8_t>> slices;
    for (int i = 0; i < run.Sheet.GetFile(0)->TrackCount(); ++i) {
      const auto [first, end] = run.Stretch(0, i, addGaps, src.Rate);
      slices.push_back(src.Slice(first, end));
      whole = Join(whole, slices.back());
    }
    return slices;
  }

  static std::unique_ptr<testsupport::TempDir> Dir;
  static std::map<std::string, PcmSource> Sources;
  testsupport::TempDir Work;
};

std::unique_ptr<testsupport::TempDir> TtaSplitterTools::Dir;
std::map<std::string, PcmSource> TtaSplitterTools::Sources;

// Track 1 from the start; tracks 2 and 3 with pregaps; cue times inside frames.
const std::vector<ttatest::TrackSpec> ThreeTracks = {
    {{{1, 0}}}, {{{0, 112}, {1, 155}}}, {{{0, 311}, {1, 350}}}};

TEST_F(TtaSplitterTools, TracksHoldTheirStretchesWithAndWithoutGaps) {
  const PcmSource& src = Sources["a44"];
  for (const bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "gaps added" : "gaps left out");
    TtaSplitRun run = NewRun(addGaps ? "gaps" : "plain");
    run.AddFile(src.Path, src.LengthInCdFrames(), ThreeTracks);
    run.Run(addGaps);
    std::vector<uint8_t> all;
    ExpectOutputs(run, Slices(run, src, addGaps, all));
    // With the gaps the tracks together are the source.
    if (addGaps) {
      EXPECT_TRUE(all == src.Pcm);
    }
  }
}

TEST_F(TtaSplitterTools, TagsOfTheTracksReadBackWithFfprobe) {
  REQUIRE_TOOL("ffprobe");
  const PcmSource& src = Sources["a44"];
  TtaSplitRun run = NewRun("tags");
  run.AddFile(src.Path, src.LengthInCdFrames(), ThreeTracks);
  run.Run(false);
  std::string batch;
  for (int i = 0; i < 3; ++i) {
    batch += "ffprobe -v error -show_entries format_tags=title,artist -of compact=p=0 " +
             testsupport::ShellQuote(run.Output(i).string()) + "\n";
  }
  const auto result = testsupport::Run(batch);
  EXPECT_EQ(result.output,
            "tag:title=Track 1|tag:artist=Artist\ntag:title=Track 2|tag:artist=Artist\n"
            "tag:title=Track 3|tag:artist=Artist\n");
}

TEST_F(TtaSplitterTools, At32kHzNoBoundarySampleIsDoubledOrDropped) {
  // At 32 kHz a CD frame is 426.67 samples: starts at odd CD frames fall between samples.
  const PcmSource& src = Sources["p32"];
  TtaSplitRun run = NewRun("p32");
  run.AddFile(src.Path, src.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 1}}}, {{{0, 76}, {1, 77}}}, {{{1, 151}}}});
  run.Run(true);
  std::vector<uint8_t> all;
  ExpectOutputs(run, Slices(run, src, true, all));
  EXPECT_TRUE(all == src.Pcm);
}

TEST_F(TtaSplitterTools, ATrackGoesOnIntoTheNextFile) {
  const PcmSource& a = Sources["a44"];
  const PcmSource& b = Sources["b44"];
  TtaSplitRun run = NewRun("cross");
  run.AddFile(a.Path, a.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 3 * 75 + 40}}}});
  run.AddFile(b.Path, b.LengthInCdFrames(), {{{{0, 1 * 75 + 20}, {1, 1 * 75 + 50}}}});
  run.Run(false);
  const int64_t intoB = run.Stretch(1, 0, true, b.Rate).first;
  ExpectOutputs(run, {a.Slice(0, run.Stretch(0, 0, false, a.Rate).second),
                      Join(a.Slice(run.Stretch(0, 1, false, a.Rate).first, -1), b.Slice(0, intoB)),
                      b.Slice(run.Stretch(1, 0, false, b.Rate).first, -1)});
}

TEST_F(TtaSplitterTools, ATrackEndsWithItsFileWhenTheNextCannotGoOn) {
  // The next FILE is missing, or holds another channel count: the track ends where its own
  // FILE's audio ends, and its header says so.
  const PcmSource& a = Sources["a44"];
  const PcmSource& mono = Sources["mono44"];
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "other channels");
    TtaSplitRun run = NewRun(missing ? "missing" : "mono");
    run.AddFile(a.Path, a.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 4 * 75 + 10}}}});
    const fs::path next = missing ? Work.path() / "absent.tta" : mono.Path;
    run.AddFile(next, 3 * 75, {{{{0, 1 * 75 + 20}, {1, 1 * 75 + 50}}}});
    run.Run(false);
    std::vector<std::vector<uint8_t>> expected = {a.Slice(0, run.Stretch(0, 0, false, a.Rate).second),
                                                  a.Slice(run.Stretch(0, 1, false, a.Rate).first, -1)};
    ExpectOutputs(run, expected);
    if (!missing) {
      std::string errors;
      const auto third = ttatest::FfmpegDecodeAll({run.Output(2)}, "s16le", errors);
      EXPECT_TRUE(third[0] == mono.Slice(run.Stretch(1, 0, false, mono.Rate).first, -1)) << errors;
    }
  }
}

TEST_F(TtaSplitterTools, TwentyFourBitNoiseIsCutExactly) {
  const PcmSource& src = Sources["w24"];
  TtaSplitRun run = NewRun("w24");
  run.AddFile(src.Path, src.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 80}}}});
  run.Run(false);
  ExpectOutputs(run, {src.Slice(0, run.Stretch(0, 0, false, src.Rate).second),
                      src.Slice(run.Stretch(0, 1, false, src.Rate).first, -1)},
                "s32le");
}

TEST_F(TtaSplitterTools, AStopLeavesNoPartialOutput) {
  const PcmSource& src = Sources["a44"];
  TtaSplitRun run = NewRun("stop");
  run.AddFile(src.Path, src.LengthInCdFrames(), ThreeTracks);
  run.Run(false, 1);
  EXPECT_EQ(run.StatusOf(0), Ok);
  EXPECT_TRUE(fs::exists(run.Output(0)));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(run.Out)) {
    ++files;
    EXPECT_EQ(entry.path(), run.Output(0));
  }
  EXPECT_EQ(files, 1u);
}

}  // namespace
