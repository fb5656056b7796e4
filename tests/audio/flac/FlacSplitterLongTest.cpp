// Long tracks of small frames: a 45-minute track of 1152-sample frames needs more than the
// 32768-byte metadata area for its seek points. A fixed-size source tells the writer
// enough to reserve the room up front; a variable one makes the writer move the frames
// behind a larger area when the track is complete. Also a variable-size source, whose
// outputs carry sample numbers, and a track that no frame falls into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Audio_Splitter.h"
#include "audio/flac/FLAC_Reader.h"
#include "audio/flac/FLAC_Splitter.h"
#include "tests/audio/flac/FlacSplitChecks.h"
#include "tests/audio/flac/FlacSynth.h"
#include "tests/audio/flac/FlacTools.h"
#include "tests/common/TestSupport.h"

using flacsplit::ExpectOutput;
using flacsplit::OutputExpectation;
using flacsplit::Source;
using flacsplit::SplitRun;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr int Minute = 60 * 75;  // CD frames

class FlacSplitLong : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TOOLS("flac", "metaflac");
  }

  // Splits a 46-minute source at 45:00 and checks the long first track without decoding
  // all of it: flac -t, the sample count, the frames and the seek table.
  void SplitLong(const std::vector<uint8_t>& bytes, bool sampleNumbered) {
    const fs::path file = Dir / "long.flac";
    testsupport::WriteBytes(file, bytes);
    ASSERT_TRUE(flactools::FlacTestPasses(file));
    SplitRun run(Dir / "out");
    run.AddFile(file, 46 * Minute, {{{{1, 0}}}, {{{1, 45 * Minute + 11}}}});
    run.Run(false);
    ASSERT_EQ(run.StatusOf(0), static_cast<int>(SplitStatus::Ok));
    ASSERT_EQ(run.StatusOf(1), static_cast<int>(SplitStatus::Ok));

    const fs::path out = run.Output(0);
    EXPECT_TRUE(flactools::FlacTestPasses(out));
    const auto frames = flactools::Analyze(out);
    ASSERT_GT(frames.size(), 100000u);
    uint64_t samples = 0;
    for (const auto& f : frames) samples += f.BlockSize;
    EXPECT_GE(samples, 45u * 60 * 44100);
    // The seek table alone passes the 32768-byte area.
    const size_t points = (frames.size() + 49) / 50;
    ASSERT_GT(points * 18, 32768u);
    const auto blocks = flactools::ListBlocks(out);
    ASSERT_GE(blocks.size(), 5u);
    EXPECT_EQ(std::stoull(blocks[0].Fields.at("total samples")), samples);
    EXPECT_EQ(std::stoull(blocks[2].Fields.at("seek points")), points);
    const std::string lastPoint = "point " + std::to_string(points - 1) + ": sample_number=";
    uint64_t sample = 0;
    for (size_t i = 0; i < (points - 1) * 50; ++i) sample += frames[i].BlockSize;
    const auto& f = frames[(points - 1) * 50];
    EXPECT_EQ(blocks[2].Lines.back(), lastPoint + std::to_string(sample) + ", stream_offset=" +
                                          std::to_string(f.Offset - frames[0].Offset) +
                                          ", frame_samples=" + std::to_string(f.BlockSize));
    // The metadata ends where the first frame begins, with the padding flagged last.
    int64_t end = 4;
    for (const auto& b : blocks) end += 4 + b.Length;
    EXPECT_EQ(end, frames[0].Offset);
    EXPECT_TRUE(blocks.back().Last);
    EXPECT_GT(frames[0].Offset, 32772);

    // The second track is small enough to check whole.
    const int64_t second = run.Stretch(0, 1, false, 44100).first;
    const Source src = Source::Load(file, second);
    OutputExpectation e;
    e.Title = "Track 2";
    e.WebAddress = testsupport::U8(std::u16string(Audio_Splitter::DefaultWebAddress));
    e.SampleNumbered = sampleNumbered;
    // A fixed-size source reserves room for all its frames in every track.
    e.FirstFrameOffset = sampleNumbered ? 32772 : -1;
    ExpectOutput(run.Output(1), src.Frames(second, -1), 4, e);
  }

  TempDir Dir;
};

TEST_F(FlacSplitLong, FixedSizeSourceReservesTheRoomUpFront) {
  SplitLong(flacsynth::FixedStream(46 * 60 * 44100 / 1152, 1152, 0), false);
}

TEST_F(FlacSplitLong, VariableSizeSourceMovesTheFramesBehindALargerArea) {
  SplitLong(flacsynth::VariableStream(46 * 60 * 44100 / 1000, {1152, 576, 1152, 1274}), true);
}

TEST_F(FlacSplitLong, VariableSourceGivesSampleNumberedOutputs) {
  REQUIRE_TOOLS("ffmpeg");
  const fs::path file = Dir / "var.flac";
  testsupport::WriteBytes(file, flacsynth::VariableStream(400, {4096, 1152, 2000, 4608, 192}));
  ASSERT_TRUE(flactools::FlacTestPasses(file));
  const Source src = Source::Load(file);
  SplitRun run(Dir / "out");
  run.AddFile(file, src.LengthInCdFrames(), {{{{1, 0}}}, {{{1, 75 * 5 + 3}}}, {{{1, 75 * 11 + 61}}}});
  run.Run(false);
  std::vector<flacsplit::OutputCheck> checks;
  for (int i = 0; i < 3; ++i) {
    OutputExpectation e;
    e.Title = "Track " + std::to_string(i + 1);
    e.WebAddress = testsupport::U8(std::u16string(Audio_Splitter::DefaultWebAddress));
    e.SampleNumbered = true;
    const auto [first, end] = run.Stretch(0, i, false, 44100);
    checks.push_back({run.Output(i), src.Frames(first, end), 4, e});
  }
  flacsplit::ExpectOutputs(checks);
}

// Its audio is in frame 10, which track 1 holds: a file of no samples would say it is
// silence. It gets a row instead, and the tracks around it are written.
TEST_F(FlacSplitLong, ATrackWithoutFramesIsToldNotWritten) {
  const fs::path file = Dir / "short.flac";
  testsupport::WriteBytes(file, flacsynth::FixedStream(40, 4096, 1000));
  SplitRun run(Dir / "out");
  // Track 2 lies inside frame 10, so no frame starts in it.
  const int frame10 = static_cast<int>(10 * 4096 * 75 / 44100);
  run.AddFile(file, 40 * 4096 * 75 / 44100 + 1, {{{{1, 0}}}, {{{1, frame10 + 1}}}, {{{1, frame10 + 2}}}});
  run.Run(false);
  EXPECT_EQ(run.StatusOf(0), static_cast<int>(SplitStatus::Ok));
  EXPECT_EQ(run.StatusOf(2), static_cast<int>(SplitStatus::Ok));
  ASSERT_EQ(run.StatusOf(1), static_cast<int>(SplitStatus::InputDamaged));
  EXPECT_FALSE(fs::exists(run.Output(1)));
  EXPECT_TRUE(flactools::FlacTestPasses(run.Output(0)));
  EXPECT_TRUE(flactools::FlacTestPasses(run.Output(2)));
}

TEST_F(FlacSplitLong, AMadeUpLengthReservesNoMoreThanTheCap) {
  // STREAMINFO claims 2^36 samples of 16-sample frames: a seek table for all of them would
  // take gigabytes. The area reserved up front stays at the cap.
  std::vector<flacsynth::Frame> frames(20);
  for (uint32_t i = 0; i < frames.size(); ++i) {
    frames[i].Number = i;
    frames[i].SizeCode = 6;
    frames[i].BlockSize = 16;
  }
  const fs::path file = Dir / "claims.flac";
  testsupport::WriteBytes(file, flacsynth::Stream({flacsynth::Block(true, 0, flacsynth::StreamInfoBody(16, 16, 0, 0, 44100, 2, 16,
                                                                                                  0xFFFFFFFFFull))},
                                                  frames));
  SplitRun run(Dir / "out");
  run.AddFile(file, 1, {{{{1, 0}}}});
  run.Run(false);
  ASSERT_EQ(run.StatusOf(0), static_cast<int>(SplitStatus::Ok));
  EXPECT_LT(fs::file_size(run.Output(0)), 2u << 20);
  EXPECT_TRUE(flactools::FlacTestPasses(run.Output(0)));
}

}  // namespace
