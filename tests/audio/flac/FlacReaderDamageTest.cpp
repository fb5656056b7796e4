// Damaged FLAC files: byte flips at frame offsets that `flac -a` gives, and truncations.
// Where `flac -t` fails, the reader's scan reports the damage with the walk's statuses;
// no truncation crashes or hangs (the tests run under the sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/flac/FLAC_Reader.h"
#include "baselib/text/TextLine.h"
#include "audio/Audio_SplitReport.h"
#include "tests/audio/flac/FlacSplitChecks.h"
#include "tests/audio/flac/FlacTools.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using testsupport::U16;
using testsupport::U8;
namespace fs = std::filesystem;

namespace {

class DamagedFlac : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TOOLS("flac", "sox");
    ASSERT_TRUE(flactools::EncodeNoise(Source, 44100, 16, 2, "3 pinknoise", "-5"));
    Frames = flactools::Analyze(Source);
    ASSERT_GT(Frames.size(), 20u);
    Bytes = testsupport::ReadBytes(Source);
  }

  // Writes the source with one byte changed and scans it fully.
  fs::path WriteFlipped(size_t offset, uint8_t mask, const std::string& name) {
    std::vector<uint8_t> bytes = Bytes;
    bytes.at(offset) ^= mask;
    const fs::path file = Dir / name;
    testsupport::WriteBytes(file, bytes);
    return file;
  }

  TempDir Dir;
  fs::path Source = Dir / "src.flac";
  std::vector<flactools::AnalyzedFrame> Frames;
  std::vector<uint8_t> Bytes;
};

struct Flip {
  const char* Name;
  int Frame;        // index in flac -a's list
  int64_t Where;    // byte in the frame; negative: from its end
  uint8_t Mask;
  bool HeaderLost;  // the frame's header no longer passes, so the next frame is found by resync
  FLAC_FrameStatus Status;  // the status of the first error recorded (when the header passes)
  int Put = -1;             // when not -1, the byte is set to this value instead of flipped
};

const Flip Flips[] = {
    {"sync", 7, 0, 0x01, true, FLAC_FrameStatus::Valid},
    {"blockSizeCode", 7, 2, 0x10, true, FLAC_FrameStatus::Valid},
    {"headerCrc8", 7, 5, 0x04, true, FLAC_FrameStatus::Valid},
    {"frameCrc16", 9, -1, 0x01, false, FLAC_FrameStatus::FrameCrc16Error},
    {"subframeZeroBit", 9, 6, 0x80, false, FLAC_FrameStatus::SubframeZeroError},
    // The first subframe header of frame 9 (its frame header is 6 bytes) given a type the
    // format reserves: 2, 16, and the fixed predictor of order 5.
    {"subframeType2", 9, 6, 0, false, FLAC_FrameStatus::SubframeTypeError, 2 << 1},
    {"subframeType16", 9, 6, 0, false, FLAC_FrameStatus::SubframeTypeError, 16 << 1},
    {"fixedOrder5", 9, 6, 0, false, FLAC_FrameStatus::SubframeTypeError, (8 + 5) << 1},
};

class FlippedByte : public DamagedFlac, public ::testing::WithParamInterface<Flip> {};

INSTANTIATE_TEST_SUITE_P(Flips, FlippedByte, ::testing::ValuesIn(Flips),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(FlippedByte, ScanReportsWhatFlacTestRejects) {
  const Flip& f = GetParam();
  const auto& frame = Frames[static_cast<size_t>(f.Frame)];
  const int64_t at = f.Where >= 0 ? frame.Offset + f.Where : frame.Offset + frame.Bytes + f.Where;
  const uint8_t mask = f.Put < 0 ? f.Mask : static_cast<uint8_t>(Bytes.at(static_cast<size_t>(at)) ^ f.Put);
  ASSERT_NE(mask, 0);
  const fs::path file = WriteFlipped(static_cast<size_t>(at), mask, "flipped.flac");
  ASSERT_FALSE(flactools::FlacTestPasses(file));

  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  ASSERT_TRUE(reader.Open(U16(file.string())));
  EXPECT_TRUE(reader.Scan(false));
  ASSERT_GE(reader.Errors.size(), 1u);
  const FLAC_FrameError& first = reader.Errors.front();
  // Frames are counted from 1 as the walk meets them.
  EXPECT_EQ(first.FrameNumber, f.Frame + 1);
  if (f.HeaderLost) {
    // The next frame is found where it always was: its distance is the lost frame's size.
    EXPECT_EQ(first.Status, FLAC_FrameStatus::Valid);
    EXPECT_EQ(first.Distance, frame.Bytes);
    EXPECT_EQ(reader.Errors.size(), 1u);
    EXPECT_EQ(reader.FrameCount, Frames.size() - 1);
  } else {
    EXPECT_EQ(first.Status, f.Status);
    EXPECT_EQ(first.Distance, 0);
    EXPECT_EQ(reader.FrameCount, Frames.size());
  }
  TextLine report;
  EXPECT_TRUE(reader.PrintInfo(&report, true));
  const std::string text = "Frame " + std::to_string(first.FrameNumber) + " found at " +
                           std::to_string(first.Distance) + " byte(s) of distance from predicted position. Its audio data has [" +
                           U8(FrameStatusText(first.Status)) + "].";
  EXPECT_EQ(U8(report.Lines.at(0)), text);
}

TEST_F(DamagedFlac, FlippedBitInTheAudioIsRecordedAndTheWalkGoesOn) {
  // A bit in the middle of frame 12's residual: flac -t fails, the walk records frame 13
  // (1-based) as damaged and still counts the frames after it.
  const auto& frame = Frames[12];
  const fs::path file = WriteFlipped(static_cast<size_t>(frame.Offset + frame.Bytes / 2), 0x10, "audio.flac");
  ASSERT_FALSE(flactools::FlacTestPasses(file));
  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  ASSERT_TRUE(reader.Open(U16(file.string())));
  EXPECT_TRUE(reader.Scan(false));
  ASSERT_FALSE(reader.Errors.empty());
  EXPECT_EQ(reader.Errors.front().FrameNumber, 13);
  EXPECT_NE(reader.Errors.front().Status, FLAC_FrameStatus::Valid);
  EXPECT_GE(reader.FrameCount, Frames.size() - 2);
  // The frames after the damage are found again.
  const auto& last = reader.Errors.back();
  EXPECT_LE(last.FrameNumber, 15);
}

TEST_F(DamagedFlac, TruncationSweep) {
  // Every cut in the metadata, around each frame boundary and inside frames: Open fails
  // before the first frame, a cut inside a frame is reported, a cut on a boundary is not.
  std::vector<size_t> cuts;
  for (size_t n = 0; n < static_cast<size_t>(Frames[0].Offset) + 64; n += 7) cuts.push_back(n);
  for (size_t i = 0; i < Frames.size(); i += 3) {
    const size_t start = static_cast<size_t>(Frames[i].Offset);
    for (size_t d : {size_t{0}, size_t{1}, size_t{2}, size_t{5}, size_t{9}, size_t{40}}) cuts.push_back(start + d);
    cuts.push_back(start + static_cast<size_t>(Frames[i].Bytes) - 1);
  }
  for (size_t cut : cuts) {
    if (cut > Bytes.size()) continue;
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const fs::path file = Dir / "cut.flac";
    testsupport::WriteBytes(file, std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + static_cast<long>(cut)));
    FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
    const bool opened = reader.Open(U16(file.string()));
    if (cut < static_cast<size_t>(Frames[0].Offset) + 6) {
      EXPECT_FALSE(opened);
      continue;
    }
    if (!opened) continue;  // the first frame's header itself cut
    TextLine report;
    reader.PrintInfo(&report, false);
    const bool damaged = reader.PrintInfo(&report, true);
    // The frame the cut falls into, if any: a cut in its header ends the walk unrecorded
    // (nothing after it can be found), a cut after its longest possible header is damage.
    const auto in = std::find_if(Frames.begin(), Frames.end(), [&](const auto& f) {
      return static_cast<size_t>(f.Offset) < cut && cut < static_cast<size_t>(f.Offset + f.Bytes);
    });
    if (in == Frames.end()) {
      EXPECT_FALSE(damaged);
      EXPECT_EQ(reader.FrameCount, static_cast<uint32_t>(std::count_if(Frames.begin(), Frames.end(), [&](const auto& f) {
                                     return static_cast<size_t>(f.Offset) < cut;
                                   })));
    } else if (cut >= static_cast<size_t>(in->Offset) + 16) {
      ASSERT_TRUE(damaged);
      EXPECT_TRUE(IsReadFailure(reader.Errors.back().Status));
      EXPECT_EQ(reader.Errors.back().FrameNumber, in - Frames.begin() + 1);
    } else if (cut < static_cast<size_t>(in->Offset) + 6) {
      EXPECT_FALSE(damaged);
    }
  }
}

TEST_F(DamagedFlac, SplitterTruncationSweep) {
  // The same file cut after whole frames and inside frames, split as one track: either cut
  // gives a sound track of the whole frames before it; a cut inside a frame reports the
  // track damaged.
  std::vector<size_t> cuts;
  for (size_t i = 1; i < Frames.size(); i += 4) {
    const size_t start = static_cast<size_t>(Frames[i].Offset);
    for (size_t d : {size_t{0}, size_t{3}, size_t{17}, static_cast<size_t>(Frames[i].Bytes / 2)}) cuts.push_back(start + d);
  }
  cuts.push_back(Bytes.size());
  std::vector<fs::path> sound;  // the outputs, for one flac -t over all
  std::vector<std::string> soundCuts;
  for (size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const fs::path file = Dir / ("cut" + std::to_string(cut) + ".flac");
    testsupport::WriteBytes(file, std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + static_cast<long>(cut)));
    flacsplit::SplitRun run(Dir / ("split" + std::to_string(cut)));
    run.AddFile(file, 4 * 75, {{{{1, 0}}}});
    run.Run(false);
    const auto in = std::find_if(Frames.begin(), Frames.end(), [&](const auto& f) {
      return static_cast<size_t>(f.Offset) < cut && cut < static_cast<size_t>(f.Offset + f.Bytes);
    });
    if (in == Frames.end()) {
      EXPECT_EQ(run.StatusOf(0), static_cast<int>(SplitStatus::Ok));
    } else if (cut >= static_cast<size_t>(in->Offset) + 16) {
      EXPECT_EQ(run.StatusOf(0), static_cast<int>(SplitStatus::Damaged));
    }
    sound.push_back(run.Output(0));
    soundCuts.push_back("cut at " + std::to_string(cut));
    FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
    ASSERT_TRUE(reader.Open(U16(run.Output(0).string())));
    EXPECT_FALSE(reader.Scan(false));
    EXPECT_EQ(reader.FrameCount, static_cast<uint32_t>(std::count_if(Frames.begin(), Frames.end(), [&](const auto& f) {
                                   return static_cast<size_t>(f.Offset + f.Bytes) <= cut;
                                 })));
  }
  const auto reports = flactools::ReportAll(sound, {.Decode = false, .Analyze = false, .List = false});
  for (size_t k = 0; k < sound.size(); ++k) EXPECT_TRUE(reports[k].TestPasses) << soundCuts[k];
}

}  // namespace
