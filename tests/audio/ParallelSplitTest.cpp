// The formats that decode and encode (TTA, WavPack, APE), and those that copy (WAVE by
// ranges, MPEG audio, FLAC and Musepack by frames, WMA and Ogg Vorbis by packets), cut a FILE's
// tracks on several threads at once. Whatever the number of threads, a split gives the same
// bytes (but for what a WMA or Ogg output draws of its own: a file ID and creation time, a
// serial number) and the same reports, and asks OnTrack and reports in sheet order; a stop
// leaves only whole tracks. The sources are those of ParallelSources.h; the table of
// sources and stops split with 1, 3 and 8 threads is SameSplitOnAnyThreadsTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "platform/FilePaths.h"
#include "tests/audio/ParallelSources.h"
#include "tests/audio/SourceDamage.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/Mp3Lead.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace parallelsplit;
using splitsheet::ExpectSameSplit;
using splitsheet::FilesIn;
using splitsheet::SplitOutcome;

// A frame lost just before a track's end: the frame after it, which the track holds, lacks
// audio that reaches into the next track, and that track is told its start is damaged.
// Cut apart, the next track learns it only when the one before is placed.
TEST_F(ParallelSplit, DamageThatReachesIntoTheNextTrackIsToldThereToo) {
  const std::vector<SourceFormat> formats = Formats();
  const auto mp3 = std::find_if(formats.begin(), formats.end(), [](const SourceFormat& f) { return f.Name == "MP3"; });
  if (mp3 == formats.end() || !testsupport::HaveTool("ffprobe")) GTEST_SKIP() << "no lame, ffmpeg or ffprobe here";
  const std::vector<mp3test::Packet> frames = mp3test::ProbePackets(mp3->Source);
  // Track 2 starts at 2 s, sample 88200 of the decoded timeline (which starts the LAME tag's
  // delay and the decoder's into the frames' decode), inside the frame that begins before it.
  const size_t Straddling = static_cast<size_t>((88200 + testsupport::Mp3DecoderLead(mp3->Source)) / 1152);
  ASSERT_GT(frames.size(), Straddling + 1);
  sourcedamage::Bytes bytes = testsupport::ReadBytes(mp3->Source);
  ASSERT_TRUE(sourcedamage::Zero(bytes, static_cast<size_t>(frames[Straddling].Pos), 4));
  const fs::path source = dir / "lost-frame.mp3";
  testsupport::WriteBytes(source, bytes);
  const CUE_Sheet sheet = SheetOf(*mp3, source);
  const SplitOutcome one = SplitWith(sheet, dir / "lost-1", 1).Outcome;
  ASSERT_GE(one.Reports.size(), 2u);
  EXPECT_EQ(one.Reports[0].Status, SplitStatus::Damaged);
  EXPECT_EQ(one.Reports[1].Status, SplitStatus::Damaged) << testsupport::U8(one.Reports[1].Detail);
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    const fs::path folder = dir / ("lost-" + std::to_string(threads));
    ExpectSameSplit(SplitWith(sheet, folder, threads).Outcome, one, folder, dir / "lost-1");
  }
}

// A tag editor or a sync tool saves by rename: the source's name leads to another file of the
// same length and parameters once the second track is asked for. The tracks cut on other
// threads read the file the split opened, as a split of one track at a time does.
TEST_F(ParallelSplit, ASourceReplacedByRenameDuringTheSplitGivesOnlyTheOpenedFilesTracks) {
  const std::vector<SourceFormat> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  for (const SourceFormat& format : formats) {
    SCOPED_TRACE(format.Name);
    const sourcedamage::Bytes bytes = testsupport::ReadBytes(format.Source);
    // Zeros over a stretch of the later tracks: a track cut from it differs, damage or not.
    sourcedamage::Bytes other = bytes;
    if (format.Damage) ASSERT_TRUE(format.Damage(other));
    ASSERT_TRUE(sourcedamage::Zero(other, other.size() * 6 / 10, other.size() / 5));
    const fs::path source = dir / (format.Name + "-renamed" + format.Source.extension().string());
    const fs::path replacement = dir / (format.Name + "-other" + format.Source.extension().string());
    testsupport::WriteBytes(source, bytes);
    const CUE_Sheet sheet = SheetOf(format, source);
    const SplitRun original = SplitWith(sheet, dir / (format.Name + "-original"), 1);
    for (int threads : {1, 3}) {
      SCOPED_TRACE(threads);
      testsupport::WriteBytes(source, bytes);
      testsupport::WriteBytes(replacement, other);
      const fs::path folder = dir / (format.Name + "-replaced-" + std::to_string(threads));
      const SplitRun replaced = SplitWith(sheet, folder, threads, {}, [&](int overall) {
        if (overall == 1) fs::rename(replacement, source);
      });
      ASSERT_FALSE(fs::exists(replacement));
      ExpectSameSplit(replaced.Outcome, original.Outcome, folder, dir / (format.Name + "-original"), format.Content);
    }
  }
}

// Forty tracks cut on three threads: the progress moves on as each track is done, in every format.
TEST_F(ParallelSplit, ProgressMovesOnWithEveryTrackCutApart) {
  const std::vector<SourceFormat> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  constexpr int Tracks = 40;
  for (const SourceFormat& format : formats) {
    SCOPED_TRACE(format.Name);
    SourceFormat forty = format;
    const int inside = format.Starts[format.Starts.size() - 2];  // the last start inside the audio
    forty.Starts.clear();
    for (int t = 0; t < Tracks; ++t) forty.Starts.push_back(t * inside / Tracks);
    const SplitRun run = SplitWith(SheetOf(forty), dir / (format.Name + "-forty"), 3);
    EXPECT_EQ(run.Outcome.Written.size(), static_cast<size_t>(Tracks));
    ASSERT_FALSE(run.Progress.empty());
    // The split's own reports begin at the last (0, scale), after a reader's opening scan.
    const std::pair<int64_t, int64_t> start{0, run.Progress.back().second};
    const auto begun = std::find(run.Progress.rbegin(), run.Progress.rend(), start);
    ASSERT_NE(begun, run.Progress.rend());
    EXPECT_GE(begun - run.Progress.rbegin(), Tracks);
  }
}

// A folder on a small file system that takes only some of the tracks: a split on several
// threads writes the tracks a split of one track after the other writes (each that fits once
// the ones before it are placed, whole), and gives the others the same rows.
TEST_F(ParallelSplit, AFullOutputFolderGetsTheTracksOfASplitOfOneTrackAtATime) {
  const std::vector<SourceFormat> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  for (const SourceFormat& format : formats) {
    SCOPED_TRACE(format.Name);
    const CUE_Sheet sheet = SheetOf(format);
    const fs::path roomy = dir / (format.Name + "-roomy");
    const SplitRun whole = SplitWith(sheet, roomy, 1);
    uintmax_t bytes = 0;
    for (const fs::path& out : whole.Outcome.Written) bytes += fs::file_size(out);
    struct Unmount {
      fs::path Folder;
      ~Unmount() { testsupport::Run("umount " + testsupport::ShellQuote(Folder.string())); }
    };
    std::vector<std::unique_ptr<Unmount>> mounted;  // until the splits are compared
    std::vector<SplitRun> runs;
    for (int threads : {1, 3, 8}) {
      SCOPED_TRACE(threads);
      const fs::path folder = dir / (format.Name + "-full-" + std::to_string(threads));
      fs::create_directories(folder);
      const std::string mount = "mount -t tmpfs -o size=" + std::to_string(bytes * 6 / 10) + " tmpfs " +
                                testsupport::ShellQuote(folder.string()) + " 2>/dev/null";
      if (testsupport::Run(mount).exitCode != 0 ||
          testsupport::Run("findmnt " + testsupport::ShellQuote(folder.string()) + " >/dev/null").exitCode != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
      mounted.push_back(std::make_unique<Unmount>());
      mounted.back()->Folder = folder;
      runs.push_back(SplitWith(sheet, folder, threads));
      const SplitOutcome& outcome = runs.back().Outcome;
      EXPECT_LT(outcome.Written.size(), whole.Outcome.Written.size());
      EXPECT_FALSE(outcome.Written.empty());
      const splitsheet::OutputContent read = format.Content ? format.Content : testsupport::ReadBytes;
      for (size_t t = 0; t < outcome.ByTrack.size(); ++t) {
        if (!outcome.ByTrack[t].empty()) EXPECT_TRUE(read(outcome.ByTrack[t]) == read(whole.Outcome.ByTrack[t])) << t;
      }
      if (threads > 1) ExpectSameSplit(outcome, runs.front().Outcome, folder, dir / (format.Name + "-full-1"), format.Content);
    }
  }
}

TEST_F(ParallelSplit, AStopLeavesOnlyWholeTracksAndReportsTheAskedOnesInOrder) {
  const std::vector<SourceFormat> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  for (const SourceFormat& format : formats) {
    SCOPED_TRACE(format.Name);
    const CUE_Sheet sheet = SheetOf(format);
    const SplitRun whole = SplitWith(sheet, dir / (format.Name + "-whole"), 1);
    // The stop comes once the third track was asked for, while the first ones are being cut.
    const fs::path folder = dir / (format.Name + "-stop");
    const SplitRun stopped = SplitWith(sheet, folder, 4, StopOnceAsked(3));
    EXPECT_EQ(stopped.Asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(OverallOrder(stopped.Outcome.Reports), (std::vector<int>{0, 1, 2}));
    // The tracks placed before the stop come first; every other one is stopped.
    std::vector<std::string> kept;
    bool stopSeen = false;
    for (const Audio_SplitReport& report : stopped.Outcome.Reports) {
      if (report.Status == SplitStatus::Stopped) {
        stopSeen = true;
        continue;
      }
      EXPECT_FALSE(stopSeen) << "track " << report.OverallIndex + 1 << " placed after a stopped one";
      EXPECT_EQ(report.Status, SplitStatus::Ok);
      const fs::path out = ToFsPath(report.OutputPath);
      kept.push_back(out.filename().string());
      const splitsheet::OutputContent read = format.Content ? format.Content : testsupport::ReadBytes;
      EXPECT_TRUE(read(out) == read(whole.Outcome.ByTrack[static_cast<size_t>(report.OverallIndex)])) << out;
    }
    EXPECT_TRUE(stopSeen);
    // Nothing else is left in the folder: no partial track, no temporary file.
    EXPECT_EQ(FilesIn(folder), kept);
  }
}

}  // namespace
