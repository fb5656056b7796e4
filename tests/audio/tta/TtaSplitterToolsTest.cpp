// The TTA splitter against ffmpeg: every output must pass ffmpeg's strict decoding and hold
// exactly the source's samples of its stretch; sources are made by ffmpeg at test time.
#include <gtest/gtest.h>

#include <map>

#include "baselib/cue/CUE_File.h"

#include "audio/Audio_SplitReport.h"
#include "tests/audio/tta/TtaSplitHarness.h"
#include "tests/audio/tta/TtaTestFiles.h"
#include "tests/common/BuildTreeFixture.h"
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

// What one output must decode to, and the status its track was reported with.
struct OutputCheck {
  fs::path Output;
  int Status = -1;
  std::vector<uint8_t> Pcm;
  std::string Format = "s16le";
};

class TtaSplitterTools : public ::testing::Test {
public:
  // The sources every case cuts, made and decoded once for the build tree.
  static void SetUpTestSuite() {
    if (!testsupport::HaveTool("ffmpeg")) return;
    const std::vector<ttatest::SourceSpec> specs = {
        {"a44", "s16", 2, 44100, 5.0},         {"b44", "s16", 2, 44100, 3.1},
        {"mono44", "s16", 1, 44100, 3.0},      {"p32", "s16", 2, 32000, 4.2},
        {"w24", "s32", 2, 48000, 3.0, "white"},
    };
    std::vector<fs::path> names;
    std::vector<std::string> formats;
    for (const auto& spec : specs) {
      names.push_back(spec.Name + ".tta");
      formats.push_back(spec.SampleFormat == "s32" ? "s32le" : "s16le");
    }
    std::string recipe = ttatest::FfmpegEncodeAllCommand(specs, names) + "\ntags around a44\n";
    for (const std::string& format : formats) recipe += format + " ";
    Folder = testsupport::BuildTreeFixture("tta-sources", "splitter", recipe, [&](const fs::path& made) {
      std::vector<fs::path> paths;
      for (const fs::path& name : names) paths.push_back(made / name);
      const auto encoded = testsupport::Run(ttatest::FfmpegEncodeAllCommand(specs, paths), true);
      EXPECT_EQ(encoded.exitCode, 0) << encoded.output;
      if (encoded.exitCode != 0) return false;
      // a44 carries tags on both sides, as a tagged album image would (ffmpeg's APEv2 tag
      // stays between the frames and the ID3v1 record).
      ttatest::WrapInTags(made / "a44.tta", "Source title", "Source artist");
      // Each decode is kept beside its source.
      std::string errors;
      ttatest::FfmpegDecodeAll(paths, formats, errors);
      return true;
    });
    ASSERT_FALSE(Folder.empty());
    for (size_t i = 0; i < specs.size(); ++i) {
      PcmSource& s = Sources[specs[i].Name];
      s.Path = Folder / names[i];
      s.Pcm = ReadBytes(s.Path.string() + ".pcm");
      s.SampleBytes = static_cast<size_t>(specs[i].Channels) * (formats[i] == "s32le" ? 4 : 2);
      s.Rate = static_cast<uint32_t>(specs[i].Rate);
    }
  }
  static void TearDownTestSuite() { Sources.clear(); }

protected:
  void SetUp() override {
    REQUIRE_TOOL("ffmpeg");
    ASSERT_FALSE(Folder.empty());
  }

  // The checks of a run's first outputs, expected[i] for track i.
  static std::vector<OutputCheck> Checks(const TtaSplitRun& run, const std::vector<std::vector<uint8_t>>& expected,
                                         const std::string& rawFormat = "s16le") {
    std::vector<OutputCheck> checks;
    for (size_t i = 0; i < expected.size(); ++i) {
      const int overall = static_cast<int>(i);
      checks.push_back({run.Output(overall), run.StatusOf(overall), expected[i], rawFormat});
    }
    return checks;
  }

  // Decodes the outputs with one ffmpeg run and compares each with its expected PCM.
  static void ExpectOutputs(const std::vector<OutputCheck>& checks) {
    std::vector<fs::path> outputs;
    std::vector<std::string> formats;
    for (const OutputCheck& c : checks) {
      outputs.push_back(c.Output);
      formats.push_back(c.Format);
    }
    std::string errors;
    const auto decoded = ttatest::FfmpegDecodeAll(outputs, formats, errors);
    EXPECT_EQ(errors, "");
    for (size_t i = 0; i < checks.size(); ++i) {
      SCOPED_TRACE((outputs[i].parent_path().filename() / outputs[i].filename()).string());
      ExpectDecoded(checks[i], decoded[i]);
    }
  }

  static void ExpectDecoded(const OutputCheck& check, const std::vector<uint8_t>& decoded) {
    EXPECT_EQ(check.Status, Ok);
    ASSERT_FALSE(check.Pcm.empty());
    EXPECT_EQ(decoded.size(), check.Pcm.size());
    EXPECT_TRUE(decoded == check.Pcm) << "samples differ from the source's stretch";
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

  static fs::path Folder;
  static std::map<std::string, PcmSource> Sources;
  testsupport::TempDir Work;
};

fs::path TtaSplitterTools::Folder;
std::map<std::string, PcmSource> TtaSplitterTools::Sources;

// Track 1 from the start; tracks 2 and 3 with pregaps; cue times inside frames.
const std::vector<ttatest::TrackSpec> ThreeTracks = {
    {{{1, 0}}}, {{{0, 112}, {1, 155}}}, {{{0, 311}, {1, 350}}}};

TEST_F(TtaSplitterTools, TracksHoldTheirStretchesWithAndWithoutGaps) {
  const PcmSource& src = Sources["a44"];
  std::vector<OutputCheck> checks;
  for (const bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "gaps added" : "gaps left out");
    TtaSplitRun run = NewRun(addGaps ? "gaps" : "plain");
    run.AddFile(src.Path, src.LengthInCdFrames(), ThreeTracks);
    run.Run(addGaps);
    std::vector<uint8_t> all;
    for (OutputCheck& c : Checks(run, Slices(run, src, addGaps, all))) checks.push_back(std::move(c));
    // With the gaps the tracks together are the source.
    if (addGaps) {
      EXPECT_TRUE(all == src.Pcm);
    }
  }
  // Both splits' outputs, in one decoding.
  ExpectOutputs(checks);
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
  ExpectOutputs(Checks(run, Slices(run, src, true, all)));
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
  ExpectOutputs(Checks(run, {a.Slice(0, run.Stretch(0, 0, false, a.Rate).second),
                             Join(a.Slice(run.Stretch(0, 1, false, a.Rate).first, -1), b.Slice(0, intoB)),
                             b.Slice(run.Stretch(1, 0, false, b.Rate).first, -1)}));
}

TEST_F(TtaSplitterTools, ATrackEndsWithItsFileWhenTheNextCannotGoOn) {
  // The next FILE is missing, or holds another channel count: the track ends where its own
  // FILE's audio ends, and its header says so.
  const PcmSource& a = Sources["a44"];
  const PcmSource& mono = Sources["mono44"];
  std::vector<OutputCheck> checks;
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "other channels");
    TtaSplitRun run = NewRun(missing ? "missing" : "mono");
    run.AddFile(a.Path, a.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 4 * 75 + 10}}}});
    const fs::path next = missing ? Work.path() / "absent.tta" : mono.Path;
    run.AddFile(next, 3 * 75, {{{{0, 1 * 75 + 20}, {1, 1 * 75 + 50}}}});
    run.Run(false);
    std::vector<std::vector<uint8_t>> expected = {a.Slice(0, run.Stretch(0, 0, false, a.Rate).second),
                                                  a.Slice(run.Stretch(0, 1, false, a.Rate).first, -1)};
    for (OutputCheck& c : Checks(run, expected)) checks.push_back(std::move(c));
    if (!missing) {
      std::string errors;
      const auto third = ttatest::FfmpegDecodeAll({run.Output(2)}, "s16le", errors);
      EXPECT_TRUE(third[0] == mono.Slice(run.Stretch(1, 0, false, mono.Rate).first, -1)) << errors;
    }
  }
  // Both cases' first two tracks, in one decoding.
  ExpectOutputs(checks);
}

TEST_F(TtaSplitterTools, TwentyFourBitNoiseIsCutExactly) {
  const PcmSource& src = Sources["w24"];
  TtaSplitRun run = NewRun("w24");
  run.AddFile(src.Path, src.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 80}}}});
  run.Run(false);
  ExpectOutputs(Checks(run,
                       {src.Slice(0, run.Stretch(0, 0, false, src.Rate).second),
                        src.Slice(run.Stretch(0, 1, false, src.Rate).first, -1)},
                       "s32le"));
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
