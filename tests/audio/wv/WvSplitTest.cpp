// WavPack splits checked with wvunpack (verify, summary, raw decoding), mutagen and ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/audio/wave/WaveTestSupport.h"
#include "tests/audio/wv/WvTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::ShellQuote;
using testsupport::TempDir;
using namespace wvtest;

namespace {

const std::vector<int> Starts = {0, 61, 133, 191};  // CD frames; the sources are 247.5 frames long
const std::vector<int> Gaps = {0, 10, 0, 17};

std::vector<uint8_t> Slice(const std::vector<uint8_t>& raw, int64_t first, int64_t end, int frameBytes) {
  first = std::min<int64_t>(first * frameBytes, static_cast<int64_t>(raw.size()));
  end = std::min<int64_t>(end * frameBytes, static_cast<int64_t>(raw.size()));
  return std::vector<uint8_t>(raw.begin() + first, raw.begin() + end);
}

// The modes wvunpack shows for a source read without its correction file.
std::string LossyModalities(std::string modalities) {
  const std::string hybrid = "hybrid lossless";
  if (modalities.rfind(hybrid, 0) == 0) modalities.replace(0, hybrid.size(), "hybrid lossy");
  return modalities;
}

// Per output: its length in seconds and its title, as mutagen reads them (one run).
std::vector<std::string> MutagenLines(const std::vector<fs::path>& files) {
  std::string script =
      "import sys\nfrom mutagen.wavpack import WavPack\nfor p in sys.argv[1:]:\n"
      "    f = WavPack(p)\n    print('%d %s %s' % (round(f.info.length * f.info.sample_rate), f['Title'][0], "
      "f['Artist'][0]))\n";
  std::string command = testsupport::MutagenPython() + " -c " + ShellQuote(script);
  for (const fs::path& file : files) command += " " + ShellQuote(file.string());
  const auto result = testsupport::Run(command, true);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::string> lines;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class WvSplit : public ::testing::TestWithParam<std::string> {};

TEST_P(WvSplit, TracksAreTheSourceSlicesWithItsModes) {
  REQUIRE_TOOL("wvunpack");
  const Source& s = SourceNamed(GetParam());
  const fs::path source = SourceFile(s.Name);
  TempDir dir;
  testsupport::WriteText(dir / "sheet.cue", wavetest::CueText(source, Starts, Gaps));
  const int frameBytes = s.Channels * s.Bytes;

  std::vector<fs::path> all;
  std::vector<std::vector<fs::path>> outputs;
  for (const bool addGaps : {false, true}) {
    const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / (addGaps ? "gaps" : "plain"), addGaps);
    ASSERT_EQ(ours.Written.size(), Starts.size());
    // The split's log tells that the tracks of a file with its correction file beside it are lossy.
    std::vector<SplitStatus> statuses;
    for (const auto& report : ours.Reports) statuses.push_back(report.Status);
    std::vector<SplitStatus> expected(Starts.size(), SplitStatus::Ok);
    if (s.Name == "correction") expected.insert(expected.begin(), SplitStatus::DecodedLossy);
    EXPECT_EQ(statuses, expected);
    outputs.push_back(ours.Written);
    all.insert(all.end(), ours.Written.begin(), ours.Written.end());
  }
  std::string verify;
  EXPECT_TRUE(VerifyAll(all, &verify)) << verify;

  std::vector<fs::path> summarised = all;
  summarised.push_back(source);
  const auto summaries = Summaries(summarised);
  ASSERT_EQ(summaries.size(), summarised.size());
  auto sourceSummary = summaries.back();
  for (size_t i = 0; i < all.size(); ++i) {
    auto summary = summaries[i];
    SCOPED_TRACE(all[i].string());
    EXPECT_EQ(summary["source"], sourceSummary["source"]);
    EXPECT_EQ(summary["channels"], sourceSummary["channels"]);
    EXPECT_EQ(summary["modalities"], LossyModalities(sourceSummary["modalities"]));
    EXPECT_EQ(summary["original md5"].size(), 32u);
  }

  // One folder per split: the splits name their outputs alike.
  std::vector<fs::path> plainAndSource = outputs[0];
  plainAndSource.push_back(source);
  const auto plainRaws = DecodeRaw(plainAndSource, dir / "raw-plain");
  const auto gapRaws = DecodeRaw(outputs[1], dir / "raw-gaps");
  const std::vector<uint8_t>& whole = plainRaws.back();
  const int64_t total = static_cast<int64_t>(whole.size()) / frameBytes;
  ASSERT_EQ(total, std::llround(SourceSeconds * s.Rate));
  for (const bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "add-gaps" : "no gaps");
    const auto& raws = addGaps ? gapRaws : plainRaws;
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < Starts.size(); ++i) {
      const int64_t first = FrameSample(s.Rate, Starts[i] - (addGaps ? Gaps[i] : 0));
      const int64_t end = i + 1 < Starts.size() ? FrameSample(s.Rate, Starts[i + 1] - Gaps[i + 1]) : total;
      const std::vector<uint8_t>& raw = raws[i];
      ASSERT_EQ(static_cast<int64_t>(raw.size()), (end - first) * frameBytes) << "track " << i + 1;
      if (s.Lossless) {
        EXPECT_TRUE(raw == Slice(whole, first, end, frameBytes)) << "track " << i + 1;
      }
      joined.insert(joined.end(), raw.begin(), raw.end());
    }
    if (addGaps && s.Lossless) {
      EXPECT_TRUE(joined == whole);
    }
  }

  if (!testsupport::MutagenPython().empty()) {
    const auto lines = MutagenLines(outputs[0]);
    ASSERT_EQ(lines.size(), Starts.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const int64_t first = FrameSample(s.Rate, Starts[i]);
      const int64_t end = i + 1 < Starts.size() ? FrameSample(s.Rate, Starts[i + 1] - Gaps[i + 1]) : total;
      EXPECT_EQ(lines[i], std::to_string(end - first) + " Track " + std::to_string(i + 1) + " Ünïcode Artist");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, WvSplit,
                         ::testing::Values("fast", "normal", "high", "veryhigh", "extra3", "lossy", "correction",
                                           "bits8", "bits24", "float", "six", "nomd5", "tagged", "rate32k"));

TEST(WvSplitFfprobe, OutputStatesItsDurationAndTags) {
  REQUIRE_TOOL("ffprobe");
  TempDir dir;
  testsupport::WriteText(dir / "sheet.cue", wavetest::CueText(SourceFile("normal"), {0, 150}));
  const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
  ASSERT_EQ(ours.Written.size(), 2u);
  const auto probe = testsupport::Run("ffprobe -v error -show_entries format=duration:format_tags=title,artist "
                                      "-of default=nw=1 " +
                                          ShellQuote(ours.Written[0].string()),
                                      true);
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_NE(probe.output.find("duration=2.000000"), std::string::npos) << probe.output;
  EXPECT_NE(probe.output.find("TAG:Title=Track 1"), std::string::npos) << probe.output;
  EXPECT_NE(probe.output.find("TAG:Artist=Ünïcode Artist"), std::string::npos) << probe.output;
}

// FILE a: tracks 1 and 2; FILE b: track 3 at 1 s. Track 2 goes on into b when b's stream is
// like a's, and ends with a otherwise.
TEST(WvSplitAcrossFiles, TrackGoesOnOnlyIntoALikeStream) {
  REQUIRE_TOOL("wvunpack");
  struct Case {
    const char* Second;
    bool GoesOn;
  };
  for (const Case c : {Case{"high", true}, Case{"rate32k", false}}) {
    SCOPED_TRACE(c.Second);
    TempDir dir;
    const fs::path a = SourceFile("normal");
    const fs::path b = SourceFile(c.Second);
    const uint32_t rateB = SourceNamed(c.Second).Rate;
    testsupport::WriteText(dir / "sheet.cue", "FILE \"" + a.string() + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                              "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n"
                                              "FILE \"" + b.string() + "\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:01:00\n");
    const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
    ASSERT_EQ(ours.Written.size(), 3u);
    std::vector<fs::path> files = ours.Written;
    files.push_back(a);
    files.push_back(b);
    std::string verify;
    EXPECT_TRUE(VerifyAll(ours.Written, &verify)) << verify;
    const auto raws = DecodeRaw(files, dir / "raw");
    const std::vector<uint8_t>& rawA = raws[3];
    const std::vector<uint8_t>& rawB = raws[4];
    const int64_t split = FrameSample(44100, 2 * 75);
    EXPECT_TRUE(raws[0] == Slice(rawA, 0, split, 4));
    std::vector<uint8_t> second = Slice(rawA, split, static_cast<int64_t>(rawA.size()) / 4, 4);
    if (c.GoesOn) {
      const std::vector<uint8_t> head = Slice(rawB, 0, FrameSample(rateB, 75), 4);
      second.insert(second.end(), head.begin(), head.end());
    }
    EXPECT_TRUE(raws[1] == second) << raws[1].size() << " vs " << second.size();
    const int frameB = SourceNamed(c.Second).Channels * 2;
    EXPECT_TRUE(raws[2] == Slice(rawB, FrameSample(rateB, 75), static_cast<int64_t>(rawB.size()) / frameB, frameB));
  }
}

// A track that cannot be completed leaves no file behind; the other tracks are kept.
TEST(WvSplitFailures, UnfinishedTrackLeavesNoFile) {
  struct Case {
    const char* Name;
    std::vector<int> Starts;
    bool Damage;  // a flipped byte in the middle of the file, inside track 2
    // Stop requests answered false before the first true (-1: never). Track 1 takes one before
    // it and one per chunk of 16384 samples, 4 in all; the 5th comes before track 2.
    int StopAfter;
    std::vector<SplitStatus> Statuses;
    std::vector<std::string> Left;  // files in the output folder
  };
  using enum SplitStatus;
  const Case cases[] = {
      // A damaged block decodes as silence of its length: the track is written and says so.
      {"DamagedBlock", {0, 75, 180}, true, -1, {Ok, Damaged, Ok}, {"01.wv", "02.wv", "03.wv"}},
      {"StopMidTrack", {0, 75, 180}, false, 5, {Ok, Stopped}, {"01.wv"}},
      // The library makes no valid file of no samples.
      {"EmptyTrack", {0, 0, 180}, false, -1, {OutputFailed, Ok, Ok}, {"02.wv", "03.wv"}},
  };
  const std::vector<uint8_t> normal = testsupport::ReadBytes(SourceFile("normal"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    std::vector<uint8_t> bytes = normal;
    if (c.Damage) bytes[bytes.size() / 2] ^= 0x10;
    testsupport::WriteBytes(dir / "source.wv", bytes);
    testsupport::WriteText(dir / "sheet.cue", wavetest::CueText(dir / "source.wv", c.Starts));
    int asked = 0;
    StopRequest stop;
    if (c.StopAfter >= 0) stop = [&] { return asked++ >= c.StopAfter; };
    // The stop requests are counted where a split of one track at a time asks them.
    const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false, stop, 1);
    std::vector<SplitStatus> statuses;
    for (const auto& report : ours.Reports) statuses.push_back(report.Status);
    EXPECT_EQ(statuses, c.Statuses);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "out")) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.Left);
    std::string verify;
    EXPECT_TRUE(VerifyAll(ours.Written, &verify)) << verify;
  }
}

}  // namespace
