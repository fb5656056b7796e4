// The formats that decode and encode (TTA, WavPack, APE), and those that copy (WAVE by
// ranges, MPEG audio, FLAC and Musepack by frames, WMA and Ogg Vorbis by packets), cut a FILE's
// tracks on several threads at once. Whatever the number of threads, a split gives the same
// bytes (but for what a WMA or Ogg output draws of its own: a file ID and creation time, a
// serial number) and the same reports, and asks OnTrack and reports in sheet order; a stop
// leaves only whole tracks. The sources are made by ffmpeg (TTA, WAVE, FLAC, WMA), wavpack
// (WavPack), lame (MPEG audio), oggenc (Ogg Vorbis), bit by bit by the tests (Musepack) and
// JMAC (APE, split through our own codec library).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "audio/ape/Ape_Library.h"
#include "platform/FilePaths.h"
#include "tests/audio/SourceDamage.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/audio/wv/WvTestFiles.h"
#include "tests/common/BuildTreeFixture.h"
#include "tests/common/Mp3Lead.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using splitsheet::ExpectSameSplit;
using splitsheet::FilesIn;
using splitsheet::SplitOutcome;

// 14 s of two different channels with noise in them, as ffmpeg writes it in TTA and in
// WAVE (one run for both); the path of source.<extension>.
fs::path FfmpegSource(const std::string& extension) {
  static const fs::path folder = testsupport::BuildTreeFixture(
      "parallel-sources", "ffmpeg", "aevalsrc 14 s stereo s16 44100, tta, wav and flac", [](const fs::path& made) {
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i \"aevalsrc=exprs='0.4*sin(440*2*PI*t)+0.05*random(0)|"
            "0.3*sin(661*2*PI*t)+0.05*random(1)':s=44100:d=14\" -c:a tta -sample_fmt s16 " +
            testsupport::ShellQuote((made / "source.tta").string()) + " -c:a pcm_s16le " +
            testsupport::ShellQuote((made / "source.wav").string()) + " -c:a flac -sample_fmt s16 " +
            testsupport::ShellQuote((made / "source.flac").string());
        return testsupport::Run(command, true).exitCode == 0;
      });
  return folder.empty() ? fs::path() : folder / ("source." + extension);
}

struct Format {
  std::string Name;
  fs::path Source;
  // Track starts in CD frames (75 a second); the last one may lie past the audio.
  std::vector<int> Starts;
  // Zeros inside a unit of a track in the middle; null where the format tells no damage
  // (its sources are then only cut short).
  std::function<bool(sourcedamage::Bytes&)> Damage;
  // What of an output two splits must agree on; null: its bytes.
  splitsheet::OutputContent Content = nullptr;
};

// The formats whose tools are here; APE's with our codec library loaded.
std::vector<Format> Formats() {
  std::vector<Format> formats;
  if (testsupport::HaveTool("ffmpeg")) {
    const fs::path tta = FfmpegSource("tta");
    if (!tta.empty()) {
      formats.push_back({"TTA", tta, {0, 150, 157, 400, 700, 730, 1000, 1100}, sourcedamage::ZeroInsideTtaFrame});
      // Tracks of a few kernel copy runs, one of a single CD frame, the last past the audio.
      formats.push_back({"WAVE", FfmpegSource("wav"), {0, 150, 151, 400, 700, 730, 1000, 1100}, nullptr});
      // Zeros inside a frame in the middle: it and the frames they reach are skipped, and
      // counted from the numbers of the frame found after them. Track 2 is one CD frame
      // that holds the start of frame 20 (of 4608 samples).
      formats.push_back({"FLAC", FfmpegSource("flac"), {0, 156, 157, 400, 700, 730, 1000, 1100},
                         [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 48); }});
    }
  }
  if (testsupport::HaveTool("lame") && testsupport::HaveTool("ffmpeg")) {
    static const fs::path folder = testsupport::BuildTreeFixture(
        "parallel-sources", "lame", "lame -V 2 of a 14 s tone", [](const fs::path& made) {
          return !mp3test::Make(made, mp3test::Kind::VbrXing, 14.0).empty();
        });
    if (!folder.empty())
      // Zeros over a frame header in the middle: the bytes up to the next frame are skipped.
      formats.push_back({"MP3", folder / (std::string(mp3test::KindName(mp3test::Kind::VbrXing)) + "-0.mp3"),
                         {0, 150, 151, 400, 700, 730, 1000, 1100},
                         [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 600); }});
  }
  {
    // Musepack SV7, which no tool here writes: 14 s of sound frames made bit by bit, their
    // scale factors stepped from the frames before. Tracks 2 and 3, of one and two CD
    // frames, each hold one frame's start.
    static const testsupport::TempDir folder;
    static const fs::path sv7 = [] {
      mpcsynth::Stream stream;
      stream.Frames = 540;
      stream.Sound = true;
      stream.RestFrames = 7;
      stream.Seed = 81;
      testsupport::WriteBytes(folder / "source.mpc", mpcsynth::Make(stream).Bytes);
      return folder / "source.mpc";
    }();
    // Zeros inside a frame in the middle: it is copied as it stands, told as damaged.
    formats.push_back({"Musepack", sv7, {0, 150, 151, 153, 400, 700, 730, 1000, 1100},
                       [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 16); }});
  }
  if (testsupport::HaveTool("ffmpeg")) {
    static const fs::path folder = testsupport::BuildTreeFixture(
        "parallel-sources", "wma", "MakeTone tone.wma 14 s: wmav2 64 kbit/s, packets of 1000 bytes",
        [](const fs::path& made) { return !wmatest::MakeTone(made, "tone.wma", 14, "").empty(); });
    if (!folder.empty())
      // Every track holds a packet's start (they last 125 ms). Zeros over the middle of a
      // packet: it is copied as it is, and told.
      formats.push_back({"WMA", folder / "tone.wma", {0, 150, 170, 400, 700, 730, 1000, 1100},
                         [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 600); },
                         wmatest::WithoutFileIdentity});
  }
  if (testsupport::HaveTool("oggenc") && testsupport::HaveTool("ffmpeg")) {
    // 10 s; zeros in the middle break a page's checksum, which makes a hole in the stream.
    const fs::path ogg = oggtest::Encoded(oggtest::Mono());
    if (!ogg.empty())
      formats.push_back({"Ogg Vorbis", ogg, {0, 150, 151, 300, 450, 480, 600, 800},
                         [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 48); },
                         oggtools::WithoutSerials});
  }
  if (testsupport::HaveTool("wavpack") && testsupport::HaveTool("sox"))
    formats.push_back({"WavPack", wvtest::SourceFile("normal"), {0, 40, 75, 120, 180, 200, 300},
                       sourcedamage::ZeroInsideUnitAfter("wvpk", 100)});
  if (apetest::HaveApeTools() && apetest::LoadOurLibrary())
    formats.push_back({"APE", apetest::Fixture("s16_stereo_c2000").Ape, {0, 60, 90, 200, 260, 300, 700},
                       [](sourcedamage::Bytes& data) { return sourcedamage::Zero(data, data.size() / 2, 48); }});
  return formats;
}

CUE_Sheet SheetOf(const Format& format, const fs::path& source = {}) {
  CUE_Sheet sheet;
  std::vector<std::vector<std::pair<int, int>>> tracks;
  for (int start : format.Starts) tracks.push_back({{1, start}});
  splitsheet::AddFiles(sheet, {{source.empty() ? format.Source : source, tracks}});
  return sheet;
}

// A split with `threads` threads, with the overall index of every OnTrack call in order
// and every progress report.
struct SplitRun {
  SplitOutcome Outcome;
  std::vector<int> Asked;
  std::vector<std::pair<int64_t, int64_t>> Progress;
};

// asked: called with each track's overall index as OnTrack is asked for it.
SplitRun SplitWith(const CUE_Sheet& sheet, const fs::path& folder, int threads, int stopAfterAsked = -1,
                   const std::function<void(int)>& asked = {}) {
  SplitRun run;
  splitsheet::SplitOptions options;
  options.MakeFolder = true;
  options.Threads = threads;
  options.Progress = [&run](int64_t position, int64_t total) { run.Progress.emplace_back(position, total); };
  options.Tags = [&run, &asked](int overall, ANY_Tags& tags) {
    if (asked) asked(overall);
    run.Asked.push_back(overall);
    tags.Title = u"Track " + std::u16string(1, static_cast<char16_t>(u'A' + overall));
  };
  if (stopAfterAsked >= 0) options.Stop = [&run, stopAfterAsked] { return run.Asked.size() >= static_cast<size_t>(stopAfterAsked); };
  run.Outcome = splitsheet::Split(sheet, folder, options);
  return run;
}

std::vector<int> OverallOrder(const std::vector<Audio_SplitReport>& reports) {
  std::vector<int> order;
  for (const Audio_SplitReport& report : reports) order.push_back(report.OverallIndex);
  return order;
}

class ParallelSplit : public ::testing::Test {
protected:
  void TearDown() override { UnloadApeLibrary(); }
  testsupport::TempDir dir;
};

TEST_F(ParallelSplit, GivesTheBytesAndReportsOfASplitOfOneTrackAtATime) {
  const std::vector<Format> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  for (const Format& format : formats) {
    SCOPED_TRACE(format.Name);
    const CUE_Sheet sheet = SheetOf(format);
    const SplitRun one = SplitWith(sheet, dir / (format.Name + "-1"), 1);
    for (int threads : {4, 8}) {
      SCOPED_TRACE(threads);
      const SplitRun many = SplitWith(sheet, dir / (format.Name + "-" + std::to_string(threads)), threads);
      EXPECT_EQ(many.Asked, one.Asked);
      ExpectSameSplit(many.Outcome, one.Outcome, dir / (format.Name + "-" + std::to_string(threads)),
                      dir / (format.Name + "-1"), format.Content);
      // The progress of the tracks cut at once is summed: it only rises, from the start to
      // the end of the FILE, on the scale a split of one track at a time reports in. A
      // reader that scans the FILE as it opens it (WAVE's) reports that scan first, as in a
      // split of one track at a time: the split's own reports begin at the last (0, scale).
      ASSERT_GE(many.Progress.size(), 3u);
      ASSERT_FALSE(one.Progress.empty());
      const int64_t scale = one.Progress.back().second;
      const std::pair<int64_t, int64_t> start{0, scale};
      EXPECT_EQ(many.Progress.front(), start);
      EXPECT_EQ(many.Progress.back(), std::make_pair(scale, scale));
      const size_t begun =
          many.Progress.size() - 1 - static_cast<size_t>(std::find(many.Progress.rbegin(), many.Progress.rend(), start) -
                                                         many.Progress.rbegin());
      for (size_t p = 1; p < many.Progress.size(); ++p) {
        EXPECT_EQ(many.Progress[p].second, scale) << p;
        if (p > begun) {
          EXPECT_GE(many.Progress[p].first, many.Progress[p - 1].first) << p;
        }
      }
      // Tracks were placed between the start and the end.
      EXPECT_GT(many.Progress.size() - begun, 2u);
    }
    // Every track is asked and reported in sheet order; the last one starts past the audio.
    const size_t tracks = format.Starts.size();
    std::vector<int> inOrder(tracks - 1);
    for (size_t t = 0; t + 1 < tracks; ++t) inOrder[t] = static_cast<int>(t);
    EXPECT_EQ(one.Asked, inOrder);
    std::vector<int> reported = inOrder;
    reported.push_back(static_cast<int>(tracks) - 1);
    EXPECT_EQ(OverallOrder(one.Outcome.Reports), reported);
    ASSERT_FALSE(one.Outcome.Reports.empty());
    EXPECT_EQ(one.Outcome.Reports.back().Status, SplitStatus::AudioEndsEarly);
    EXPECT_EQ(one.Outcome.Written.size(), tracks - 1);
  }
}

// A damaged source and one cut short at 60 %: each track's damage is told in the same
// words, the track that holds the cut is written up to it, and the later tracks get the
// same AudioEndsEarly row, however many threads cut them.
TEST_F(ParallelSplit, ADamagedOrCutShortSourceGivesTheBytesAndReportsOfASplitOfOneTrackAtATime) {
  const std::vector<Format> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  for (const Format& format : formats) {
    const sourcedamage::Bytes bytes = testsupport::ReadBytes(format.Source);
    for (const bool cutShort : {false, true}) {
      if (!cutShort && !format.Damage) continue;
      SCOPED_TRACE(format.Name + (cutShort ? " cut short" : " damaged"));
      sourcedamage::Bytes changed = bytes;
      if (cutShort) changed.resize(changed.size() * 6 / 10);
      else ASSERT_TRUE(format.Damage(changed));
      const std::string name = format.Name + (cutShort ? "-short" : "-damaged");
      const fs::path source = dir / (name + format.Source.extension().string());
      testsupport::WriteBytes(source, changed);
      const CUE_Sheet sheet = SheetOf(format, source);
      const SplitOutcome one = SplitWith(sheet, dir / (name + "-1"), 1).Outcome;
      // The source's damage is there to be told; one row tells the tracks past the audio.
      const std::string told = cutShort ? "audio ends early at" : "damaged at";
      EXPECT_TRUE(std::any_of(one.Reports.begin(), one.Reports.end(), [&told](const Audio_SplitReport& r) {
        return r.Status == SplitStatus::Damaged && testsupport::U8(r.Detail).find(told) != std::string::npos;
      }));
      EXPECT_EQ(std::count_if(one.Reports.begin(), one.Reports.end(),
                              [](const Audio_SplitReport& r) { return r.Status == SplitStatus::AudioEndsEarly; }),
                1);
      for (int threads : {3, 8}) {
        SCOPED_TRACE(threads);
        const fs::path folder = dir / (name + "-" + std::to_string(threads));
        ExpectSameSplit(SplitWith(sheet, folder, threads).Outcome, one, folder, dir / (name + "-1"), format.Content);
      }
    }
  }
}

// A frame lost just before a track's end: the frame after it, which the track holds, lacks
// audio that reaches into the next track, and that track is told its start is damaged.
// Cut apart, the next track learns it only when the one before is placed.
TEST_F(ParallelSplit, DamageThatReachesIntoTheNextTrackIsToldThereToo) {
  const std::vector<Format> formats = Formats();
  const auto mp3 = std::find_if(formats.begin(), formats.end(), [](const Format& f) { return f.Name == "MP3"; });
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
  const std::vector<Format> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  for (const Format& format : formats) {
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
      const SplitRun replaced = SplitWith(sheet, folder, threads, -1, [&](int overall) {
        if (overall == 1) fs::rename(replacement, source);
      });
      ASSERT_FALSE(fs::exists(replacement));
      ExpectSameSplit(replaced.Outcome, original.Outcome, folder, dir / (format.Name + "-original"), format.Content);
    }
  }
}

// Forty tracks cut on three threads: the progress moves on as each track is done, in every format.
TEST_F(ParallelSplit, ProgressMovesOnWithEveryTrackCutApart) {
  const std::vector<Format> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  constexpr int Tracks = 40;
  for (const Format& format : formats) {
    SCOPED_TRACE(format.Name);
    Format forty = format;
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
  const std::vector<Format> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  for (const Format& format : formats) {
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
  const std::vector<Format> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  for (const Format& format : formats) {
    SCOPED_TRACE(format.Name);
    const CUE_Sheet sheet = SheetOf(format);
    const SplitRun whole = SplitWith(sheet, dir / (format.Name + "-whole"), 1);
    // The stop comes once the third track was asked for, while the first ones are being cut.
    const fs::path folder = dir / (format.Name + "-stop");
    const SplitRun stopped = SplitWith(sheet, folder, 4, 3);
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
