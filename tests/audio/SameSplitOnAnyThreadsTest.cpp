// One table for every format that cuts a FILE's tracks on several threads: a sound source,
// one damaged inside a track, one cut short inside a track and one inside the last track,
// and stops after a few tracks, each split with 1, 3 and 8 threads. The sources are those
// of ParallelSources.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "platform/FilePaths.h"
#include "tests/audio/ParallelSources.h"
#include "tests/audio/SourceDamage.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace parallelsplit;
using splitsheet::ExpectSameSplit;
using splitsheet::SplitOutcome;

// The source a case splits: the format's own, damaged inside a track, or cut short inside a
// track (at 60 %) or inside the sheet's last track.
enum class Source { Sound, Damaged, CutInsideATrack, CutInsideTheLastTrack };

struct Case {
  const char* Name;
  Source Kind;
  int StopAfter;  // the stop is asked once this many tracks were reported; 0: none
};

const Case Cases[] = {
    {"Sound", Source::Sound, 0},
    {"DamagedInsideATrack", Source::Damaged, 0},
    {"CutShortInsideATrack", Source::CutInsideATrack, 0},
    {"CutShortInsideTheLastTrack", Source::CutInsideTheLastTrack, 0},
    {"StopAfterOneTrack", Source::Sound, 1},
    {"StopAfterThreeTracks", Source::Sound, 3},
    {"StopAfterFiveTracks", Source::Sound, 5},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

// The case's source, written into folder, and its sheet; none when the format has no such
// source (no damage it could tell).
std::optional<CUE_Sheet> CaseSheet(const SourceFormat& format, const Case& c, const fs::path& folder) {
  if (c.Kind == Source::Sound) return SheetOf(format);
  if (c.Kind == Source::Damaged && !format.Damage) return std::nullopt;
  SourceFormat album = format;
  double kept = 0.6;
  if (c.Kind == Source::CutInsideTheLastTrack && !format.Album.empty()) {
    album.Source = format.Album;
    album.Starts = format.AlbumStarts;
  } else if (c.Kind == Source::CutInsideTheLastTrack) {
    // In the middle of the last track, by the share of the audio's length.
    album.Starts.pop_back();
    const double length = static_cast<double>(SheetOf(album).GetFile(0)->Length.GetMs());
    const double last = album.Starts.back() * 1000.0 / 75;
    kept = (last + length) / 2 / length;
  }
  sourcedamage::Bytes bytes = testsupport::ReadBytes(album.Source);
  if (c.Kind == Source::Damaged) {
    if (!format.Damage(bytes)) {
      ADD_FAILURE() << "no damage made in " << format.Name;
      return std::nullopt;
    }
  } else {
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * kept));
  }
  const fs::path source = folder / (format.Name + "-" + c.Name + album.Source.extension().string());
  testsupport::WriteBytes(source, bytes);
  return SheetOf(album, source);
}

// What the end of a split counts: the tracks written whole, with damage and not at all, and
// whether a stop ended it.
struct EndCounts {
  size_t Whole = 0;
  size_t Damaged = 0;
  size_t NotWritten = 0;
  bool Stopped = false;
  bool operator==(const EndCounts&) const = default;
};
void PrintTo(const EndCounts& c, std::ostream* out) {
  *out << c.Whole << " whole, " << c.Damaged << " with damage, " << c.NotWritten << " not at all"
       << (c.Stopped ? ", stopped" : "");
}

EndCounts CountsOf(const SplitOutcome& outcome) {
  EndCounts counts;
  for (const Audio_SplitReport& r : outcome.Reports) {
    counts.Whole += r.IsTrack() && r.Status == SplitStatus::Ok ? 1 : 0;
    counts.Damaged += r.IsTrack() && r.Status == SplitStatus::Damaged ? 1 : 0;
  }
  counts.NotWritten = outcome.ByTrack.size() - counts.Whole - counts.Damaged;
  counts.Stopped = outcome.Stopped;
  return counts;
}

bool Told(const SplitOutcome& outcome, SplitStatus status, const std::string& detail = {}) {
  return std::any_of(outcome.Reports.begin(), outcome.Reports.end(), [&](const Audio_SplitReport& r) {
    return r.Status == status && testsupport::U8(r.Detail).find(detail) != std::string::npos;
  });
}

// The split of one thread is what its case says.
void ExpectCase(const Case& c, const SplitRun& run) {
  const SplitOutcome& one = run.Outcome;
  const auto endsEarlyRows = std::count_if(one.Reports.begin(), one.Reports.end(), [](const Audio_SplitReport& r) {
    return r.Status == SplitStatus::AudioEndsEarly;
  });
  if (c.StopAfter > 0) {
    // The tracks placed before the stop, each whole; the one being cut is abandoned.
    EXPECT_TRUE(one.Stopped);
    EXPECT_EQ(one.Written.size(), static_cast<size_t>(c.StopAfter));
    for (const Audio_SplitReport& r : one.Reports) {
      EXPECT_TRUE(r.Status == (r.OverallIndex < c.StopAfter ? SplitStatus::Ok : SplitStatus::Stopped)) << r.OverallIndex;
    }
    return;
  }
  EXPECT_FALSE(one.Stopped);
  switch (c.Kind) {
    case Source::Sound: {
      // Every track is asked and reported in sheet order; the last one starts past the audio.
      EXPECT_FALSE(Told(one, SplitStatus::Damaged, "damaged at"));
      const int tracks = static_cast<int>(one.ByTrack.size());
      std::vector<int> inOrder(static_cast<size_t>(tracks) - 1);
      std::iota(inOrder.begin(), inOrder.end(), 0);
      EXPECT_EQ(run.Asked, inOrder);
      inOrder.push_back(tracks - 1);
      EXPECT_EQ(OverallOrder(one.Reports), inOrder);
      ASSERT_FALSE(one.Reports.empty());
      EXPECT_EQ(one.Reports.back().Status, SplitStatus::AudioEndsEarly);
      EXPECT_EQ(one.Written.size(), static_cast<size_t>(tracks) - 1);
      break;
    }
    case Source::Damaged:
      EXPECT_TRUE(Told(one, SplitStatus::Damaged, "damaged at"));
      break;
    case Source::CutInsideATrack:
      EXPECT_TRUE(Told(one, SplitStatus::Damaged, "audio ends early at"));
      break;
    case Source::CutInsideTheLastTrack: {
      // Every track is written, the last one up to the cut, with its row.
      EXPECT_EQ(one.Written.size(), one.ByTrack.size());
      ASSERT_FALSE(one.Reports.empty());
      const Audio_SplitReport& last = one.Reports.back();
      EXPECT_EQ(last.OverallIndex, static_cast<int>(one.ByTrack.size()) - 1);
      EXPECT_EQ(last.Status, SplitStatus::Damaged);
      EXPECT_NE(testsupport::U8(last.Detail).find("audio ends early at"), std::string::npos)
          << testsupport::U8(last.Detail);
      EXPECT_EQ(endsEarlyRows, 0);
      return;
    }
  }
  // One row tells the tracks past the audio.
  EXPECT_EQ(endsEarlyRows, 1);
}

// The progress of the tracks cut at once is summed: it only rises, from the start to the
// end of the FILE, on the scale a split of one track at a time reports in. A reader that
// scans the FILE as it opens it (WAVE's) reports that scan first, as in a split of one track
// at a time: the split's own reports begin at the last (0, scale).
void ExpectSummedProgress(const SplitRun& many, const SplitRun& one) {
  ASSERT_GE(many.Progress.size(), 3u);
  ASSERT_FALSE(one.Progress.empty());
  const int64_t scale = one.Progress.back().second;
  const std::pair<int64_t, int64_t> start{0, scale};
  EXPECT_EQ(many.Progress.front(), start);
  EXPECT_EQ(many.Progress.back(), std::make_pair(scale, scale));
  const size_t begun =
      many.Progress.size() - 1 -
      static_cast<size_t>(std::find(many.Progress.rbegin(), many.Progress.rend(), start) - many.Progress.rbegin());
  for (size_t p = 1; p < many.Progress.size(); ++p) {
    EXPECT_EQ(many.Progress[p].second, scale) << p;
    if (p > begun) {
      EXPECT_GE(many.Progress[p].first, many.Progress[p - 1].first) << p;
    }
  }
  // Tracks were placed between the start and the end.
  EXPECT_GT(many.Progress.size() - begun, 2u);
}

// The reports but the Stopped ones, which tell no row (nothing of such a track is left).
SplitOutcome WithoutStoppedRows(SplitOutcome outcome) {
  std::erase_if(outcome.Reports, [](const Audio_SplitReport& r) { return r.Status == SplitStatus::Stopped; });
  return outcome;
}
std::vector<int> StoppedTracks(const SplitOutcome& outcome) {
  std::vector<int> stopped;
  for (const Audio_SplitReport& r : outcome.Reports)
    if (r.Status == SplitStatus::Stopped) stopped.push_back(r.OverallIndex);
  return stopped;
}

// The outputs to decode with ffmpeg: its MPEG audio reader opens no file of a single
// frame, so the tracks under a tenth of a second are left out.
std::vector<fs::path> Decodable(const SplitOutcome& outcome) {
  std::vector<fs::path> outputs;
  for (const Audio_SplitReport& r : outcome.Reports)
    if (r.IsTrack() && IsWritten(r.Status) && r.EndMs - r.StartMs >= 100) outputs.push_back(ToFsPath(r.OutputPath));
  return outputs;
}

// A split stopped once `placed` tracks were reported asked them first, in order; every
// track asked after them, ahead on other threads or as the next one, is abandoned, each with
// a Stopped report.
void ExpectAbandonedAfterThePlaced(const SplitRun& run, int placed) {
  ASSERT_GE(run.Asked.size(), static_cast<size_t>(placed));
  std::vector<int> first(static_cast<size_t>(placed));
  std::iota(first.begin(), first.end(), 0);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), run.Asked.begin()));
  EXPECT_EQ(StoppedTracks(run.Outcome), std::vector<int>(run.Asked.begin() + placed, run.Asked.end()));
}

class SameSplitOnAnyThreads : public ParallelSplit, public ::testing::WithParamInterface<Case> {};

// However many threads cut the tracks, a split writes the same bytes, tells the same rows
// and counts the same tracks written whole, with damage and not at all: what its end says.
// A split stopped after N tracks keeps those N on any number of threads; the tracks asked
// after them (the next one, or those asked ahead for other threads) are abandoned, each
// with a Stopped report, which makes no row, and nothing of them is left. Every output of
// a source that was not damaged decodes cleanly.
TEST_P(SameSplitOnAnyThreads, WithOneThreeAndEightThreads) {
  const Case& c = GetParam();
  const std::vector<SourceFormat> formats = Formats();
  if (formats.empty()) GTEST_SKIP() << "no tool here makes a source of these formats";
  std::vector<fs::path> decoded;
  for (const SourceFormat& format : formats) {
    SCOPED_TRACE(format.Name);
    const std::optional<CUE_Sheet> sheet = CaseSheet(format, c, dir.path());
    if (!sheet) continue;
    const StopWhen stop = c.StopAfter > 0 ? StopOnceReported(c.StopAfter) : StopWhen();
    const fs::path oneFolder = dir / (format.Name + "-1");
    const SplitRun one = SplitWith(*sheet, oneFolder, 1, stop);
    ExpectCase(c, one);
    if (c.StopAfter > 0) ExpectAbandonedAfterThePlaced(one, c.StopAfter);
    if (c.Kind != Source::Damaged) {
      const std::vector<fs::path> outputs = Decodable(one.Outcome);
      decoded.insert(decoded.end(), outputs.begin(), outputs.end());
    }
    for (int threads : {3, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      const fs::path folder = dir / (format.Name + "-" + std::to_string(threads));
      const SplitRun many = SplitWith(*sheet, folder, threads, stop);
      EXPECT_EQ(CountsOf(many.Outcome), CountsOf(one.Outcome));
      if (c.StopAfter == 0) {
        // Tracks are asked in sheet order; on several threads some are asked ahead, also
        // past where a source cut short ends (they are dropped without a report).
        EXPECT_TRUE(one.Asked.size() <= many.Asked.size() &&
                    std::equal(one.Asked.begin(), one.Asked.end(), many.Asked.begin()));
        if (c.Kind == Source::Sound || c.Kind == Source::Damaged) {
          EXPECT_EQ(many.Asked.size(), one.Asked.size());
        }
        ExpectSameSplit(many.Outcome, one.Outcome, folder, oneFolder, format.Content);
        if (c.Kind == Source::Sound) ExpectSummedProgress(many, one);
        continue;
      }
      ExpectSameSplit(WithoutStoppedRows(many.Outcome), WithoutStoppedRows(one.Outcome), folder, oneFolder,
                      format.Content);
      ExpectAbandonedAfterThePlaced(many, c.StopAfter);
    }
  }
  EXPECT_EQ(testsupport::FfmpegDecodeErrors(decoded), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SameSplitOnAnyThreads, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

// The WMA album cut short at 60 %, inside its third track: its tracks together are the
// album's packets as ffprobe lists them, up to the last packet the cut leaves whole.
TEST_F(ParallelSplit, AWmaAlbumCutShortInsideItsLastTrackKeepsEveryWholePacket) {
  if (!testsupport::HaveTool("ffmpeg") || !testsupport::HaveTool("ffprobe")) GTEST_SKIP() << "no ffmpeg or ffprobe here";
  constexpr size_t PacketBytes = 1000;  // as MakeTone writes them
  const fs::path album = WmaAlbum();
  ASSERT_FALSE(album.empty());
  sourcedamage::Bytes bytes = testsupport::ReadBytes(album);
  const std::optional<wmatest::AsfView> view = wmatest::ViewAsf(bytes);
  ASSERT_TRUE(view);
  const size_t firstPacket = view->DataAt + 50;
  bytes.resize(bytes.size() * 6 / 10);
  const size_t wholeEnd = firstPacket + (bytes.size() - firstPacket) / PacketBytes * PacketBytes;
  SourceFormat cut;
  cut.Source = dir / "cut.wma";
  cut.Starts = WmaAlbumStarts;
  testsupport::WriteBytes(cut.Source, bytes);
  const SplitRun run = SplitWith(SheetOf(cut), dir / "cut", 3);
  ASSERT_EQ(run.Outcome.Written.size(), 3u);
  std::vector<std::string> joined;
  for (const fs::path& track : run.Outcome.ByTrack)
    for (const wmatest::ProbedPacket& p : wmatest::ProbeFile(track).Packets) joined.push_back(p.Hash);
  std::vector<std::string> whole;
  for (const wmatest::ProbedPacket& p : wmatest::ProbeFile(album).Packets)
    if (p.Pos >= 0 && static_cast<size_t>(p.Pos) + PacketBytes <= wholeEnd) whole.push_back(p.Hash);
  EXPECT_EQ(joined.size(), whole.size());
  EXPECT_TRUE(joined == whole);
}

}  // namespace
