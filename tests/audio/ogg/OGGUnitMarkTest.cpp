// Marks of where an Ogg Vorbis splitter's reading of a FILE stands: a fresh splitter that
// goes on from one gives the units the marking splitter gave from there (their samples,
// the holes, the bytes a track of them is written with), to the same end. The marks are
// taken by a walk of ReadUnit alone, as the split loop takes them, where a packet begins a
// page, lies inside one after other packets, runs on from the page before or onto the next,
// and before, at and after a hole and the packets read ahead past it; in sound, damaged,
// cut-off, chained and multiplexed sources made by oggenc and ffmpeg. The walk runs both as
// a walk of every packet and as the split's walk for marks (BeginUnitWalk: the packets
// counted from the pages' segment tables, the pages searched on threads of their own in
// small stretches), which, ended anywhere, reads on as the walk of every packet would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "audio/ogg/OGG_Splitter.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempDir;

constexpr FileIOMode Mode = FileIO_PosixBuffered;
constexpr int Buffer = OGG_Reader::BufferSize;
constexpr size_t Whole = std::numeric_limits<size_t>::max();
// Units of the track a mark's cutter writes: a few pages of the output.
constexpr size_t TrackUnits = 30;

// An Ogg splitter whose unit steps the test calls, as the split loop and a track's cutter do.
class UnitSplitter final : public OGG_Splitter {
public:
  UnitSplitter()
      : Audio_Reader(Mode, Buffer),
        Audio_Writer(Mode, Buffer, Mode, Buffer),
        Audio_Splitter(Mode, Buffer, Mode, Buffer),
        OGG_Reader(Mode, Buffer),
        OGG_Writer(Mode, Buffer, Mode, Buffer),
        OGG_Splitter(Mode, Buffer, Mode, Buffer) {}
  using OGG_Splitter::BeginUnitWalk;
  using OGG_Splitter::CutsTracksApart;
  using OGG_Splitter::EndUnitWalk;
  using OGG_Splitter::FinishTrack;
  using OGG_Splitter::MarkUnits;
  using OGG_Splitter::PrepareFile;
  using OGG_Splitter::ReadUnit;
  using OGG_Splitter::ResumeUnits;
  using OGG_Splitter::SeekUnits;
  using OGG_Splitter::StartTrack;
  using OGG_Splitter::TellUnits;
  using OGG_Splitter::UnitStatus;
  using OGG_Splitter::WriteUnit;

  bool OpenAndPrepare(const fs::path& file) {
    return Open(testsupport::U16(file.string())) && PrepareFile() == SplitStatus::Ok;
  }
  // The split's walk for marks, over stretches small enough that the test files have many.
  void BeginMarkWalk() {
    PageThreads = 3;
    PageStretchBytes = 3000;
    BeginUnitWalk();
  }
};
using Status = UnitSplitter::UnitStatus;

// What a splitter's units gave from where it stood: each unit's samples, what WriteUnit
// answered for those of the track written, and the status that ended the reading.
struct Units {
  std::vector<int64_t> Samples;
  std::vector<int> Written;
  int End = -1;
};

// Writes the next `track` units to path as one track, then reads on to the FILE's end.
Units CutFromHere(UnitSplitter& s, const fs::path& path, size_t track) {
  Units units;
  bool writing = s.StartTrack(testsupport::U16(path.string()));
  EXPECT_TRUE(writing);
  const auto finish = [&] {
    EXPECT_EQ(s.FinishTrack(), SplitStatus::Ok);
    EXPECT_TRUE(s.OutputFile->Close());
    writing = false;
  };
  for (;;) {
    int64_t samples = 0;
    const Status status = s.ReadUnit(samples);
    if (status != Status::Unit) {
      units.End = static_cast<int>(status);
      break;
    }
    units.Samples.push_back(samples);
    if (!writing) continue;
    units.Written.push_back(static_cast<int>(s.WriteUnit()));
    if (units.Written.size() == track) finish();
  }
  if (writing) finish();
  return units;
}

Units WholeFile(const fs::path& source, const fs::path& output) {
  UnitSplitter s;
  EXPECT_TRUE(s.OpenAndPrepare(source)) << source;
  return CutFromHere(s, output, Whole);
}

// The first audio packet at or after unit `from` of a one-stream file that begins on one
// page and ends on the next: the page it ends on is marked continued.
size_t ContinuedUnit(const fs::path& file, size_t from) {
  size_t ended = 0;  // packets ended on the pages before, the three headers first
  for (const oggtools::Page& page : oggtools::Pages(ReadBytes(file))) {
    if ((page.Flags & 1) != 0 && page.CompletedPackets > 0 && ended >= 3 + from) return ended - 3;
    ended += static_cast<size_t>(page.CompletedPackets);
  }
  return Whole;
}

// Around a packet continued from the page before (unit u): the one inside the page before
// it, u itself (begun and not ended when it is marked), the one after its end on the
// next page; and the first unit (the first page after the headers), the middle, the last
// unit and the end.
std::vector<size_t> AroundPageEnds(const Units& whole, const fs::path& source) {
  const size_t n = whole.Samples.size();
  const size_t u = ContinuedUnit(source, n / 3);
  EXPECT_LT(u + 2, n) << source;
  return {0, 1, u - 1, u, u + 1, u + 2, n / 2, n - 1, n};
}

// Before, at and after the hole, through the packets read ahead past it and on.
std::vector<size_t> AroundTheHole(const Units& whole, const fs::path&) {
  const size_t n = whole.Samples.size();
  const auto hole = std::find(whole.Written.begin(), whole.Written.end(), static_cast<int>(SplitStatus::Damaged));
  EXPECT_NE(hole, whole.Written.end());
  const size_t h = static_cast<size_t>(hole - whole.Written.begin());
  std::vector<size_t> marks = {0, n / 4, n - 1, n};
  for (size_t m = h - 1; m <= std::min(n, h + 60); ++m) marks.push_back(m);
  return marks;
}

// Across the end of the first link and the headers of the second.
std::vector<size_t> AroundTheLinks(const Units& whole, const fs::path&) {
  TempDir dir;
  const size_t first = WholeFile(oggtest::Encoded(oggtest::Mono()), dir / "link.ogg").Samples.size();
  const size_t n = whole.Samples.size();
  EXPECT_LT(first + 3, n);
  return {0, first - 2, first - 1, first, first + 1, first + 2, n - 1, n};
}

std::vector<size_t> Spread(const Units& whole, const fs::path&) {
  const size_t n = whole.Samples.size();
  return {0, 1, n / 4, n / 2, n / 2 + 1, n / 2 + 2, 3 * n / 4, n - 1, n};
}

// Every unit over more than a page of oggenc's (about 21 packets, each page ending with one).
std::vector<size_t> AcrossAPage(const Units& whole, const fs::path& source) {
  std::vector<size_t> marks = Spread(whole, source);
  for (size_t m = whole.Samples.size() / 3; m < whole.Samples.size() / 3 + 30; ++m) marks.push_back(m);
  return marks;
}

// The sources, made in dir from the shared encodes.
fs::path Sound(const fs::path&) { return oggtest::Encoded(oggtest::Mono()); }

// ffmpeg pages a stream anew up to 255 segments a page: the packets of -q 10 run on from
// one page to the next.
fs::path Spanned(const fs::path& dir) {
  const fs::path out = dir / "spanned.ogg";
  const auto made =
      testsupport::Run("ffmpeg -v error -y -i " + testsupport::ShellQuote(oggtest::Encoded(oggtest::Rich()).string()) +
                           " -c:a copy -page_duration 100000000 " + testsupport::ShellQuote(out.string()),
                       true);
  EXPECT_EQ(made.exitCode, 0) << made.output;
  return out;
}

// A page about 5 s in with a broken checksum: the stream layer reports a hole there.
fs::path BrokenPage(const fs::path& from, const fs::path& to) {
  std::vector<uint8_t> bytes = ReadBytes(from);
  const auto pages = oggtools::Pages(bytes);
  size_t broken = 0;
  while (broken < pages.size() && pages[broken].Granule < 5 * 44100) ++broken;
  EXPECT_LT(broken + 1, pages.size());
  if (broken + 1 < pages.size()) bytes[pages[broken].BodyOffset + 3] ^= 0x21;
  testsupport::WriteBytes(to, bytes);
  return to;
}

fs::path CutShort(const fs::path& dir) {
  const std::vector<uint8_t> bytes = ReadBytes(Spanned(dir));
  testsupport::WriteBytes(
      dir / "cut.ogg", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() * 9 / 10)));
  return dir / "cut.ogg";
}

fs::path Chained(const fs::path& dir) {
  std::vector<uint8_t> bytes = ReadBytes(Sound(dir));
  const std::vector<uint8_t> next = ReadBytes(oggtest::SameSettingsOther());
  bytes.insert(bytes.end(), next.begin(), next.end());
  testsupport::WriteBytes(dir / "chained.ogg", bytes);
  return dir / "chained.ogg";
}

// ffmpeg interleaves the pages of a video stream with the audio's, which it pages anew.
fs::path WithVideo(const fs::path& dir) {
  const fs::path out = dir / "video.ogg";
  const auto made =
      testsupport::Run("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=15:duration=10 -i " +
                           testsupport::ShellQuote(Sound(dir).string()) +
                           " -map 0:v -map 1:a -c:v libtheora -c:a copy " + testsupport::ShellQuote(out.string()),
                       true);
  EXPECT_EQ(made.exitCode, 0) << made.output;
  return out;
}

struct Case {
  const char* Name;
  std::function<fs::path(const fs::path&)> Make;
  std::function<std::vector<size_t>(const Units&, const fs::path&)> Marks;
  Status End;  // how the reading of the source ends
  int Holes;
};

const Case Cases[] = {
    {"oggenc's pages", Sound, AcrossAPage, Status::End, 0},
    {"packets across pages", Spanned, AroundPageEnds, Status::End, 0},
    {"broken page", [](const fs::path& dir) { return BrokenPage(Sound(dir), dir / "broken.ogg"); }, AroundTheHole,
     Status::End, 1},
    {"broken page among packets across pages",
     [](const fs::path& dir) { return BrokenPage(Spanned(dir), dir / "broken-spanned.ogg"); }, AroundTheHole,
     Status::End, 1},
    {"cut short", CutShort, AroundPageEnds, Status::Damaged, 0},
    {"chained", Chained, AroundTheLinks, Status::End, 0},
    {"with video", WithVideo, Spread, Status::End, 0},
};

class OggUnitMarks : public ::testing::Test {
protected:
  void SetUp() override { REQUIRE_OGG_TOOLS(); }
  TempDir Dir;
};

TEST_F(OggUnitMarks, ACutterGoesOnFromAMarkAsTheWalkThatMarkedIt) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    const fs::path source = c.Make(Dir.path());
    ASSERT_TRUE(fs::exists(source));
    // The source as one track: the units and holes every mark is checked against.
    const Units whole = WholeFile(source, Dir / "whole.ogg");
    ASSERT_EQ(whole.End, static_cast<int>(c.End));
    ASSERT_GT(whole.Samples.size(), 100u);
    EXPECT_EQ(std::count(whole.Written.begin(), whole.Written.end(), static_cast<int>(SplitStatus::Damaged)), c.Holes);
    const std::vector<size_t> listed = c.Marks(whole, source);
    const std::set<size_t> at(listed.begin(), listed.end());
    ASSERT_LE(*at.rbegin(), whole.Samples.size());

    for (const bool markWalk : {false, true}) {
      SCOPED_TRACE(markWalk ? "the split's walk for marks" : "a walk of every packet");
      // The walk: ReadUnit alone, marks taken on the way and kept while it reads on.
      UnitSplitter walker;
      ASSERT_TRUE(walker.OpenAndPrepare(source));
      if (markWalk) walker.BeginMarkWalk();
      std::vector<std::optional<OGG_UnitMark>> marks;
      std::vector<int64_t> walked;
      for (;;) {
        if (at.count(walked.size())) {
          marks.push_back(walker.TellUnits());
          ASSERT_TRUE(marks.back()) << walked.size();
        }
        int64_t samples = 0;
        const Status status = walker.ReadUnit(samples);
        if (status != Status::Unit) {
          EXPECT_EQ(static_cast<int>(status), whole.End);
          break;
        }
        walked.push_back(samples);
      }
      walker.EndUnitWalk();
      // Nothing of the reading waits for WriteUnit.
      ASSERT_EQ(walked, whole.Samples);

      size_t k = 0;
      for (const size_t m : at) {
        SCOPED_TRACE("mark before unit " + std::to_string(m) + " of " + std::to_string(whole.Samples.size()));
        // The track the walk would write from there...
        UnitSplitter reference;
        ASSERT_TRUE(reference.OpenAndPrepare(source));
        for (size_t i = 0; i < m; ++i) {
          int64_t samples = 0;
          ASSERT_EQ(reference.ReadUnit(samples), Status::Unit);
        }
        const Units expected = CutFromHere(reference, Dir / "reference.ogg", TrackUnits);
        // ...and the one a cutter writes, gone on from the mark...
        UnitSplitter cutter;
        ASSERT_TRUE(cutter.OpenAndPrepare(source));
        ASSERT_TRUE(cutter.SeekUnits(*marks[k++]));
        const Units resumed = CutFromHere(cutter, Dir / "resumed.ogg", TrackUnits);
        EXPECT_EQ(resumed.Samples,
                  std::vector<int64_t>(whole.Samples.begin() + static_cast<long>(m), whole.Samples.end()));
        EXPECT_EQ(resumed.Written, expected.Written);
        EXPECT_EQ(resumed.End, whole.End);
        // Each output draws its own serial number.
        EXPECT_TRUE(oggtools::WithoutSerials(Dir / "resumed.ogg") == oggtools::WithoutSerials(Dir / "reference.ogg"));
        if (!markWalk) continue;
        // ...and the one the walk for marks writes once it has ended there.
        UnitSplitter ended;
        ASSERT_TRUE(ended.OpenAndPrepare(source));
        ended.BeginMarkWalk();
        for (size_t i = 0; i < m; ++i) {
          int64_t samples = 0;
          ASSERT_EQ(ended.ReadUnit(samples), Status::Unit);
        }
        ended.EndUnitWalk();
        const Units onFromTheWalk = CutFromHere(ended, Dir / "ended.ogg", TrackUnits);
        EXPECT_EQ(onFromTheWalk.Samples, resumed.Samples);
        EXPECT_EQ(onFromTheWalk.Written, expected.Written);
        EXPECT_EQ(onFromTheWalk.End, whole.End);
        EXPECT_TRUE(oggtools::WithoutSerials(Dir / "ended.ogg") == oggtools::WithoutSerials(Dir / "reference.ogg"));
      }
    }
  }
}

TEST_F(OggUnitMarks, AMarkOfAnotherFileOrNoMarkIsRefused) {
  const fs::path source = oggtest::Encoded(oggtest::Mono());
  UnitSplitter walker;
  EXPECT_FALSE(walker.CutsTracksApart());
  ASSERT_TRUE(walker.OpenAndPrepare(source));
  EXPECT_TRUE(walker.CutsTracksApart());
  int64_t samples = 0;
  for (int i = 0; i < 50; ++i) ASSERT_EQ(walker.ReadUnit(samples), Status::Unit);
  const std::optional<OGG_UnitMark> mark = walker.TellUnits();
  ASSERT_TRUE(mark);

  // The cutter the walk's mark makes is an Ogg splitter with the walk's I/O modes, which
  // goes on from the mark.
  const std::unique_ptr<Audio_Splitter> made = walker.MarkUnits().NewCutter();
  auto* cutter = dynamic_cast<OGG_Splitter*>(made.get());
  ASSERT_TRUE(cutter);
  EXPECT_EQ(made->InputMode, walker.InputMode);
  EXPECT_EQ(made->OutputMode, walker.OutputMode);
  ASSERT_TRUE(made->Open(testsupport::U16(source.string())));
  ASSERT_EQ((cutter->*(&UnitSplitter::PrepareFile))(), SplitStatus::Ok);
  EXPECT_TRUE((cutter->*(&UnitSplitter::ResumeUnits))());
  EXPECT_EQ((cutter->*(&UnitSplitter::ReadUnit))(samples), Status::Unit);

  UnitSplitter other;
  ASSERT_TRUE(other.OpenAndPrepare(oggtest::Encoded(oggtest::Stereo())));
  EXPECT_FALSE(other.SeekUnits(*mark));
  // The same file with a byte more at its end is another FILE.
  std::vector<uint8_t> bytes = ReadBytes(source);
  bytes.push_back(0);
  testsupport::WriteBytes(Dir / "longer.ogg", bytes);
  UnitSplitter longer;
  ASSERT_TRUE(longer.OpenAndPrepare(Dir / "longer.ogg"));
  EXPECT_FALSE(longer.SeekUnits(*mark));

  // A splitter no mark made has nothing to go on from.
  UnitSplitter same;
  ASSERT_TRUE(same.OpenAndPrepare(source));
  EXPECT_FALSE(same.ResumeUnits());
  EXPECT_TRUE(same.SeekUnits(*mark));
}

}  // namespace
