// The FLAC splitter where a track goes on into the next FILE, where the next FILE's stream
// differs, where zeros lie between frames, and where the source is damaged: a damaged frame is reported as its track's
// failure, never copied under a new checksum, and the tracks after it keep their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Audio_Splitter.h"
#include "baselib/ByteOrder.h"
#include "tests/audio/flac/FlacSplitChecks.h"
#include "tests/audio/flac/FlacSynth.h"
#include "tests/audio/flac/FlacTools.h"
#include "tests/common/TestSupport.h"

using flacsplit::ExpectOutputs;
using flacsplit::OutputExpectation;
using flacsplit::Source;
using flacsplit::SplitRun;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FlacSplitFiles : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TOOLS("flac", "metaflac", "ffmpeg", "sox");
  }
  OutputExpectation Expect(int overall, bool sampleNumbered = false) {
    OutputExpectation e;
    e.Title = "Track " + std::to_string(overall + 1);
    e.WebAddress = testsupport::U8(std::u16string(Audio_Splitter::DefaultWebAddress));
    e.SampleNumbered = sampleNumbered;
    return e;
  }
  TempDir Dir;
};

TEST_F(FlacSplitFiles, ATrackGoesOnIntoTheNextFileWithoutInsertedSilence) {
  // a.flac ends with a short frame; track 2 runs on to 2.5 s into b.flac.
  const fs::path a = Dir / "a.flac", b = Dir / "b.flac";
  ASSERT_TRUE(flactools::EncodeNoise(a, 44100, 16, 2, "7.3 pinknoise", "-5"));
  ASSERT_TRUE(flactools::EncodeNoise(b, 44100, 16, 2, "6 brownnoise", "-5"));
  const std::vector<Source> sources = Source::LoadAll({a, b});
  const Source &sa = sources[0], &sb = sources[1];
  ASSERT_NE(sa.Total % 4096, 0);
  SplitRun run(Dir / "out");
  run.AddFile(a, sa.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 3 * 75 + 40}}}});
  run.AddFile(b, sb.LengthInCdFrames(), {{{{0, 2 * 75 + 37}, {1, 3 * 75 + 2}}}});
  run.Run(false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;

  const int64_t intoB = run.Stretch(1, 0, true, 44100).first;
  const std::vector<uint8_t> crossing = Join(sa.Frames(run.Stretch(0, 1, false, 44100).first, -1), sb.Frames(0, intoB));
  ExpectOutputs({{run.Output(0), sa.Frames(0, run.Stretch(0, 0, false, 44100).second), 4, Expect(0)},
                 {run.Output(1), crossing, 4, Expect(1, true)},
                 {run.Output(2), sb.Frames(run.Stretch(1, 0, false, 44100).first, -1), 4, Expect(2)}});
}

TEST_F(FlacSplitFiles, ANextFileWithAnotherRateEndsTheTrack) {
  const fs::path a = Dir / "a.flac", b = Dir / "b.flac";
  ASSERT_TRUE(flactools::EncodeNoise(a, 44100, 16, 2, "5.1 pinknoise", "-5"));
  ASSERT_TRUE(flactools::EncodeNoise(b, 48000, 16, 2, "4 pinknoise", "-5"));
  const std::vector<Source> sources = Source::LoadAll({a, b});
  const Source &sa = sources[0], &sb = sources[1];
  std::vector<flacsplit::OutputCheck> checks;
  for (const bool addGaps : {false, true}) {
    SplitRun run(Dir / (addGaps ? "gaps" : "plain"));
    run.AddFile(a, sa.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 2 * 75 + 40}}}});
    run.AddFile(b, sb.LengthInCdFrames(), {{{{0, 1 * 75 + 37}, {1, 2 * 75 + 2}}}});
    run.Run(addGaps);
    // Track 2 ends with a.flac; b.flac's track is cut in its own rate, and with the gaps
    // from b.flac's start: its audio before the track is no earlier track's.
    checks.push_back({run.Output(1), sa.Frames(run.Stretch(0, 1, false, 44100).first, -1), 4, Expect(1, true)});
    checks.push_back({run.Output(2), sb.Frames(addGaps ? 0 : run.Stretch(1, 0, false, 48000).first, -1), 4, Expect(2)});
  }
  ExpectOutputs(checks);
}

TEST_F(FlacSplitFiles, ZeroBytesBetweenFramesStayOutOfTheOutputs) {
  // Zeros after a frame leave its CRC-16 as it was, so only the walk can tell where the
  // frame ends. The numbers run on: nothing is lost and no track fails.
  std::vector<uint8_t> bytes = flacsynth::FixedStream(1, 4096);
  const std::vector<uint8_t> first = bytes;
  bytes.clear();
  std::vector<uint8_t> stream(first.begin(), first.begin() + 42);
  for (uint32_t i = 0; i < 60; ++i) {
    flacsynth::Frame f;
    f.Number = i;
    f.Value = static_cast<int32_t>(i);
    const auto frame = flacsynth::MakeFrame(f);
    stream.insert(stream.end(), frame.begin(), frame.end());
    if (i % 7 == 3) stream.resize(stream.size() + 41, 0);
  }
  // 60 frames; frame sizes unknown, so nothing bounds the search for a frame's end.
  WriteBE(stream.data() + 8 + 4, 0, 6);
  WriteBE(stream.data() + 8 + 10, uint64_t{44100} << 44 | uint64_t{1} << 41 | uint64_t{15} << 36 | 60 * 4096, 8);
  const fs::path file = Dir / "zeros.flac";
  testsupport::WriteBytes(file, stream);
  SplitRun run(Dir / "out");
  run.AddFile(file, 60 * 4096 * 75 / 44100 + 1, {{{{1, 0}}}, {{{1, 2 * 75 + 3}}}});
  run.Run(false);
  // flac itself stumbles over the zeros; frame i decodes to 4096 samples of i on both channels.
  std::vector<flacsplit::OutputCheck> checks;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;
    const auto [firstSample, end] = run.Stretch(0, i, false, 44100);
    std::vector<uint8_t> pcm;
    for (int64_t frame = (firstSample + 4095) / 4096; frame < (end < 0 ? 60 : (end + 4095) / 4096); ++frame) {
      for (int n = 0; n < 2 * 4096; ++n) {
        pcm.push_back(static_cast<uint8_t>(frame));
        pcm.push_back(0);
      }
    }
    checks.push_back({run.Output(i), pcm, 4, Expect(i)});
  }
  ExpectOutputs(checks);
}

TEST_F(FlacSplitFiles, ATagAfterTheLastFrameIsNoDamage) {
  const fs::path file = Dir / "tagged.flac";
  ASSERT_TRUE(flactools::EncodeNoise(file, 44100, 16, 2, "4 pinknoise", "-5"));
  const Source src = Source::Load(file);
  std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  std::vector<uint8_t> id3v1(128, 0);
  id3v1[0] = 'T';
  id3v1[1] = 'A';
  id3v1[2] = 'G';
  bytes.insert(bytes.end(), id3v1.begin(), id3v1.end());
  testsupport::WriteBytes(file, bytes);
  SplitRun run(Dir / "out");
  run.AddFile(file, src.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 2 * 75 + 9}}}});
  run.Run(false);
  std::vector<flacsplit::OutputCheck> checks;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;
    const auto [first, end] = run.Stretch(0, i, false, 44100);
    checks.push_back({run.Output(i), src.Frames(first, end), 4, Expect(i)});
  }
  ExpectOutputs(checks);
}

class FlacSplitDamage : public FlacSplitFiles {
protected:
  void SetUp() override {
    FlacSplitFiles::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(flactools::EncodeNoise(Clean, 44100, 16, 2, "12 pinknoise", "-5"));
    Src = Source::Load(Clean);
    Frames = flactools::Analyze(Clean);
    Bytes = testsupport::ReadBytes(Clean);
  }
  // The first frame that starts at or after `seconds`.
  size_t FrameAt(double seconds) const {
    size_t i = 0;
    while (Src.FrameStarts[i] < static_cast<int64_t>(seconds * 44100)) ++i;
    return i;
  }
  void Split(const std::vector<uint8_t>& bytes) {
    testsupport::WriteBytes(Damaged, bytes);
    ASSERT_FALSE(flactools::FlacTestPasses(Damaged));
    Run.AddFile(Damaged, Src.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 3 * 75 + 3}}}, {{{1, 6 * 75 + 41}}}, {{{1, 9 * 75 + 20}}}});
    Run.Run(false);
  }
  // Tracks other than the damaged one are exact; that one is written without the source's
  // frame `frame` and reported damaged.
  void ExpectOthers(int damaged, size_t frame) {
    std::vector<flacsplit::OutputCheck> checks;
    for (int i = 0; i < 4; ++i) {
      const auto [first, end] = Run.Stretch(0, i, false, 44100);
      if (i != damaged) {
        EXPECT_EQ(Run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;
        checks.push_back({Run.Output(i), Src.Frames(first, end), 4, Expect(i)});
        continue;
      }
      ASSERT_LT(frame, Src.FrameStarts.size());
      const int64_t lostEnd = frame + 1 < Src.FrameStarts.size() ? Src.FrameStarts[frame + 1] : Src.Total;
      std::vector<uint8_t> pcm = Src.Frames(first, Src.FrameStarts[frame]);
      const std::vector<uint8_t> after = Src.Frames(lostEnd, end);
      pcm.insert(pcm.end(), after.begin(), after.end());
      checks.push_back({Run.Output(i), pcm, 4, Expect(i)});
    }
    ExpectOutputs(checks);
    EXPECT_EQ(Run.StatusOf(damaged), static_cast<int>(SplitStatus::Damaged));
    // Nothing but the finished tracks is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Run.Out)) ++files;
    EXPECT_EQ(files, 4);
  }

  fs::path Clean = Dir / "clean.flac";
  fs::path Damaged = Dir / "damaged.flac";
  Source Src;
  std::vector<flactools::AnalyzedFrame> Frames;
  std::vector<uint8_t> Bytes;
  SplitRun Run{Dir / "out"};
};

TEST_F(FlacSplitDamage, AFlippedBitInTheAudioDropsItsFrameOnly) {
  const auto& f = Frames[FrameAt(4.5)];
  Bytes[static_cast<size_t>(f.Offset + f.Bytes / 2)] ^= 0x08;
  Split(Bytes);
  ExpectOthers(1, FrameAt(4.5));
}

TEST_F(FlacSplitDamage, ALostHeaderDropsItsFrameAndLaterTracksKeepTheirPlaces) {
  const auto& f = Frames[FrameAt(7.5)];
  Bytes[static_cast<size_t>(f.Offset + 1)] ^= 0x04;  // the frame's header no longer passes
  Split(Bytes);
  ExpectOthers(2, FrameAt(7.5));
}

TEST_F(FlacSplitDamage, ALostFirstFrameIsMissingFromTheFirstTrack) {
  Bytes[static_cast<size_t>(Frames[0].Offset + 3)] ^= 0x01;  // its zero bit
  Split(Bytes);
  ExpectOthers(0, 0);
}

TEST_F(FlacSplitDamage, ACutLastFrameEndsTheLastTrackAfterTheFrameBefore) {
  Bytes.resize(Bytes.size() - 100);
  Split(Bytes);
  ExpectOthers(3, Src.FrameStarts.size() - 1);
}

}  // namespace
