// The split loops, driven through a fake format so that every decision of the framework
// (which track, which samples, which callbacks, what is left on disk) shows.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "tests/audio/FakeFormat.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using testsupport::U16;
using testsupport::U8;
namespace fs = std::filesystem;

namespace {

// 7500 samples a second: one CD frame is exactly 100 samples.
constexpr uint32_t Rate = 7500;

struct TrackSpec {
  std::vector<std::pair<int, int>> Indexes;  // (number, CD frames)
};

// With Create false the FILE stands in the sheet but not on disk. Frames sets both the audio made
// and the length the sheet is given, at 100 samples a frame.
struct FileSpec {
  std::string Name;
  uint32_t Frames = 0;  // audio length in CD frames
  uint32_t Tag = 2;
  uint8_t Base = 0;     // first sample value
  std::vector<TrackSpec> Tracks;
  bool Create = true;
};

// What a split should copy from: the fake file without its 16-byte header. A sample is one byte,
// so CD frame 12 begins at offset 1200. Name and Tracks are not used here, which lets a test pass
// a spec with both left empty.
std::vector<uint8_t> SamplesFor(const FileSpec& spec) {
  const std::vector<uint8_t> file = Fake_Splitter::MakeFile(Rate, spec.Tag, spec.Frames * 100, spec.Base);
  return std::vector<uint8_t>(file.begin() + 16, file.end());
}

// Half-open: `end` is the first sample left out. Neither bound is checked, so both must lie within
// the vector.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t first, size_t end) {
  return std::vector<uint8_t>(v.begin() + static_cast<long>(first), v.begin() + static_cast<long>(end));
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The directory iterator holds a descriptor of its own while it counts. It is in every count
// alike, so two results can be compared, but one alone is not the exact number.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

const char* StatusName(SplitStatus s) {
  switch (s) {
    case SplitStatus::Ok: return "ok";
    case SplitStatus::Damaged: return "damaged";
    case SplitStatus::OutputFailed: return "output-failed";
    case SplitStatus::OutputIsSource: return "output-is-source";
    case SplitStatus::InputDamaged: return "input-damaged";
    case SplitStatus::TooLarge: return "too-large";
    case SplitStatus::Stopped: return "stopped";
    case SplitStatus::FileNotOpened: return "file-not-opened";
    case SplitStatus::CannotCut: return "cannot-cut";
    case SplitStatus::FileDamaged: return "file-damaged";
    case SplitStatus::AudioEndsEarly: return "audio-ends-early";
    case SplitStatus::DecodedLossy: return "decoded-lossy";
  }
  return "?";
}

// Each TEST_P runs once per loop kind. A test calls Build, then Bind on its own splitter, then
// Split, and compares the event log and the files in Out. Refuse and PathFor are looked up when a
// track is asked for, so they may be set at any time before Split.
class SplitFramework : public ::testing::TestWithParam<Fake_Splitter::Loop> {
protected:
  // Writes the FILEs into the source folder and builds the sheet.
  void Build(const std::vector<FileSpec>& files) {
    fs::create_directories(Src);
    fs::create_directories(Out);
    for (const FileSpec& spec : files) {
      const fs::path path = Src / spec.Name;
      if (spec.Create) testsupport::WriteBytes(path, Fake_Splitter::MakeFile(Rate, spec.Tag, spec.Frames * 100, spec.Base));
      CUE_File* file = Sheet.AddFile(U16(path.string()), CUE_FT_Wave);
      file->Length.SetFrames(static_cast<int>(spec.Frames));
      // Sheet numbers start at 11 in the first FILE and at 21 in the second, so they never match
      // the overall indexes, which count from 0. A mix-up of the two would show in the log and in
      // the output names.
      int number = static_cast<int>(Sheet.FileCount() * 10);
      for (const TrackSpec& t : spec.Tracks) {
        CUE_Track* track = file->AddTrack(++number, CUE_TT_Audio);
        for (auto [index, frames] : t.Indexes) track->AddIndex(index, frames);
      }
    }
  }

  // Binds every callback to the event log; tracks are written to Out/NN.fake.
  void Bind(Fake_Splitter& s) {
    s.OnFileProgress = [this](int64_t done, int64_t total) {
      Events.push_back("F " + std::to_string(done) + "/" + std::to_string(total));
    };
    s.OnTrack = [this](const CUE_Sheet&, const CUE_File&, int overall, int inFile,
                       const ANY_Tags& tags) -> std::optional<Audio_TrackRequest> {
      Events.push_back("T " + std::to_string(overall) + " " + std::to_string(inFile));
      EXPECT_TRUE(tags.IsEmpty());
      if (Refuse.count(overall)) return std::nullopt;
      std::u16string path = U16((Out / (std::to_string(overall) + ".fake")).string());
      if (PathFor) path = PathFor(overall, path);
      return Audio_TrackRequest{path, tags};
    };
    s.OnSplitReport = [this](const Audio_SplitReport& r) {
      std::string line = std::string("R ") + StatusName(r.Status) + " f" + std::to_string(r.FileIndex);
      // A negative TrackIndex marks a report on a whole FILE, logged without track fields, as in
      // "R file-not-opened f1".
      if (r.TrackIndex >= 0) line += " t" + std::to_string(r.TrackIndex) + " o" + std::to_string(r.OverallIndex);
      Events.push_back(line);
      if (r.Status == SplitStatus::Ok) {
        // An Ok report must come after the output is in its final place, since a caller may use
        // the path at once.
        EXPECT_TRUE(fs::exists(testsupport::U8(r.OutputPath)));
      }
    };
  }

  // The events a split logged. Tracks cut apart are asked for ahead of the reports of the
  // tracks before them, so there the asks and the rest are compared each in their order.
  void ExpectEvents(const std::vector<std::string>& expected) const {
    if (GetParam() != Fake_Splitter::Loop::UnitsApart) {
      EXPECT_EQ(Events, expected);
      return;
    }
    // Cut apart, "T 1 1" may come before "R ok f0 t0 o0". Parting the asks from the rest drops
    // just the order between the two groups; a missing, doubled or swapped event within either
    // group still fails.
    const auto split = [](const std::vector<std::string>& events) {
      std::pair<std::vector<std::string>, std::vector<std::string>> parts;
      for (const std::string& e : events) (e.rfind("T ", 0) == 0 ? parts.first : parts.second).push_back(e);
      return parts;
    };
    EXPECT_EQ(split(Events), split(expected));
  }

  std::vector<uint8_t> Output(int overall) { return Fake_Splitter::SamplesOf(Out / (std::to_string(overall) + ".fake")); }

  // Dir must stay ahead of Src and Out: members are initialised in the order they are declared,
  // and both paths are built from it.
  TempDir Dir;
  fs::path Src = Dir.path() / "src";
  fs::path Out = Dir.path() / "out";
  CUE_Sheet Sheet;
  std::vector<std::string> Events;
  std::set<int> Refuse;
  std::function<std::u16string(int, const std::u16string&)> PathFor;
};

INSTANTIATE_TEST_SUITE_P(Loops, SplitFramework,
                         ::testing::Values(Fake_Splitter::Loop::Units, Fake_Splitter::Loop::Ranges,
                                           Fake_Splitter::Loop::UnitsApart),
                         [](const auto& info) {
                           // These become part of the test names, where GoogleTest takes only
                           // letters, digits and underscores.
                           switch (info.param) {
                             case Fake_Splitter::Loop::Units: return std::string("Units");
                             case Fake_Splitter::Loop::Ranges: return std::string("Ranges");
                             case Fake_Splitter::Loop::UnitsApart: return std::string("UnitsApart");
                           }
                           return std::string("?");
                         });

TEST_P(SplitFramework, ThreeFilesWithTheMiddleOneMissing) {
  const std::vector<FileSpec> files = {
      {"a.fake", 30, 2, 0, {{{{1, 0}}}, {{{1, 12}}}}},
      {"b.fake", 30, 2, 50, {{{{1, 0}}}, {{{1, 10}}}}, false},
      {"c.fake", 40, 2, 100, {{{{1, 0}}}, {{{0, 17}, {1, 20}}}}},
  };
  Build(files);
  Fake_Splitter s(GetParam());
  Bind(s);
  s.Split(Sheet, false);
  // The FILE count is reported once at the start, once after each FILE, failed ones too, and once
  // more at the close. That is why the last value stands twice.
  const std::vector<std::string> expected = {
      "F 0/3", "T 0 0", "R ok f0 t0 o0", "T 1 1", "R ok f0 t1 o1", "F 1/3", "R file-not-opened f1", "F 2/3",
      "T 4 0", "R ok f2 t0 o4",  // overall indexes count the tracks of the FILE that failed
      "T 5 1", "R ok f2 t1 o5", "F 3/3", "F 3/3",
  };
  ExpectEvents(expected);

  const std::vector<uint8_t> a = SamplesFor(files[0]);
  const std::vector<uint8_t> c = SamplesFor(files[2]);
  EXPECT_EQ(Output(0), Slice(a, 0, 1200));
  EXPECT_EQ(Output(1), Slice(a, 1200, 3000));
  // Without add-gaps track 5 starts at INDEX 01 and track 4 ends at its INDEX 00.
  EXPECT_EQ(Output(4), Slice(c, 0, 1700));
  // Samples 1700 to 2000 of c.fake, the pregap, end up in neither track.
  EXPECT_EQ(Output(5), Slice(c, 2000, 4000));
  EXPECT_EQ(FilesIn(Out), (std::set<std::string>{"0.fake", "1.fake", "4.fake", "5.fake"}));
  EXPECT_FALSE(s.IsOpen);
  EXPECT_TRUE(s.TrackTags.IsEmpty());
}

TEST_P(SplitFramework, AddGapsTracksJoinToTheWholeFile) {
  const std::vector<FileSpec> files = {
      {"a.fake", 50, 2, 7, {{{{1, 0}}}, {{{0, 12}, {1, 15}}}, {{{0, 31}, {1, 33}}}}},
  };
  Build(files);
  Fake_Splitter s(GetParam());
  Bind(s);
  s.Split(Sheet, true);
  EXPECT_EQ(Join(Join(Output(0), Output(1)), Output(2)), SamplesFor(files[0]));
  // With the gaps a track begins at its INDEX 00, so the middle one runs from frame 12 to frame
  // 31: 19 frames, 1900 samples.
  EXPECT_EQ(Output(1).size(), 1900u);
}

TEST_P(SplitFramework, TrackGoesOnIntoTheNextFileOnlyWhenItsStreamIsTheSame) {
  // The last track of a.fake ends 5 frames into b.fake, where track 3 starts.
  for (const bool addGaps : {false, true}) {
    for (const uint32_t tagOfB : {2u, 1u}) {
      SCOPED_TRACE(std::to_string(tagOfB) + (addGaps ? " with gaps" : ""));
      // Build appends to the sheet and Bind's callbacks append to the log, so each of the four
      // rounds must start with both empty and with no outputs from the round before.
      Sheet = CUE_Sheet();
      Events.clear();
      fs::remove_all(Dir.path() / "out");
      const std::vector<FileSpec> files = {
          {"a.fake", 30, 2, 0, {{{{1, 0}}}, {{{1, 10}}}}},
          {"b.fake", 20, tagOfB, 100, {{{{1, 5}}}}},
      };
      Build(files);
      Fake_Splitter s(GetParam());
      Bind(s);
      s.Split(Sheet, addGaps);
      const std::vector<uint8_t> a = SamplesFor(files[0]);
      const std::vector<uint8_t> b = SamplesFor(files[1]);
      if (tagOfB == 2) {
        // Frames 10 to 30 of a.fake give 2000 samples and the first 5 frames of b.fake add 500.
        EXPECT_EQ(Output(1), Join(Slice(a, 1000, 3000), Slice(b, 0, 500)));
        // "F 1/2" falls between the ask for track 1 and its report, because the track is finished
        // only after b.fake has been entered. The report still names f0, the FILE where the track
        // began.
        const std::vector<std::string> expected = {"F 0/2", "T 0 0", "R ok f0 t0 o0", "T 1 1", "F 1/2",
                                                   "R ok f0 t1 o1", "T 2 0", "R ok f1 t0 o2", "F 2/2", "F 2/2"};
        ExpectEvents(expected);
        // This holds with and without the gaps: the first 500 samples already belong to the track
        // before, so they must not be written a second time.
        EXPECT_EQ(Output(2), Slice(b, 500, 2000));
      } else {
        // Other stream parameters: track 2 ends with a.fake, and b.fake's stretch before
        // track 3 is track 3's pregap, cut with the gaps, as for a FILE no track runs into.
        EXPECT_EQ(Output(1), Slice(a, 1000, 3000));
        EXPECT_EQ(Output(2), Slice(b, addGaps ? 0 : 500, 2000));
      }
    }
  }
}

// Without FILE lengths no end is known: each FILE's last track ends with its FILE.
TEST_P(SplitFramework, UnknownEndMeansTheEndOfItsFile) {
  const std::vector<FileSpec> files = {
      {"a.fake", 30, 2, 0, {{{{1, 0}}}, {{{1, 10}}}}},
      {"b.fake", 20, 2, 100, {{{{1, 5}}}}},
  };
  Build(files);
  // Build has set the lengths, so they are taken away after it. Both files carry the same tag,
  // which would let track 1 run on into b.fake if its end were known; here the first 500 samples
  // of b.fake go to no track.
  for (auto& file : Sheet.Files) file->Length.Reset();
  Fake_Splitter s(GetParam());
  Bind(s);
  s.Split(Sheet, false);
  EXPECT_EQ(Output(1), Slice(SamplesFor(files[0]), 1000, 3000));
  EXPECT_EQ(Output(2), Slice(SamplesFor(files[1]), 500, 2000));
}

TEST_P(SplitFramework, EveryTrackRefusedWritesNothingButAsksEachOnce) {
  Build({{"a.fake", 30, 2, 0, {{{{1, 0}}}, {{{1, 10}}}, {{{1, 20}}}}}, {"b.fake", 20, 2, 0, {{{{1, 0}}}, {{{1, 10}}}}}});
  Refuse = {0, 1, 2, 3, 4};
  Fake_Splitter s(GetParam());
  Bind(s);
  s.Split(Sheet, false);
  // A refused track leaves its ask in the log and no report. The FILE counts go on as usual.
  const std::vector<std::string> expected = {"F 0/2", "T 0 0", "T 1 1", "T 2 2", "F 1/2",
                                             "T 3 0", "T 4 1", "F 2/2", "F 2/2"};
  ExpectEvents(expected);
  EXPECT_TRUE(FilesIn(Out).empty());
}

// Bind is left out on purpose, so no callback is set at all and the split must cope with that.
// Build has made the Out folder, which FilesIn needs in order to list it.
TEST_P(SplitFramework, WithoutOnTrackNothingIsWritten) {
  Build({{"a.fake", 30, 2, 0, {{{{1, 0}}}, {{{1, 10}}}}}});
  Fake_Splitter s(GetParam());
  s.Split(Sheet, false);
  EXPECT_TRUE(FilesIn(Out).empty());
}

TEST_P(SplitFramework, SheetWithoutFilesReportsZeroTwice) {
  Build({});
  Fake_Splitter s(GetParam());
  Bind(s);
  s.Split(Sheet, false);
  // With no FILE between them, the opening and the closing report are all that is left.
  ExpectEvents((std::vector<std::string>{"F 0/0", "F 0/0"}));
}

TEST_P(SplitFramework, StopInTheMiddleOfATrackLeavesNoPartialFileAndClosesEverything) {
  Build({{"a.fake", 60, 2, 0, {{{{1, 0}}}, {{{1, 20}}}, {{{1, 40}}}}}});
  Fake_Splitter s(GetParam());
  Bind(s);
  // Tracks cut apart run on threads of their own, which count runs too.
  std::atomic<int> runs{0};
  std::atomic<bool> stop{false};
  s.OnCopyRun = [&] {
    // Track 1 holds samples 2000..4000: stop half-way through it (one after the other).
    if (++runs == (GetParam() != Fake_Splitter::Loop::Ranges ? 30 : 47)) stop = true;
  };
  s.OnStopRequest = [&] { return stop.load(); };
  // Counted after Build and before the split, so that the later comparison shows just what Split
  // itself left open.
  const int descriptors = OpenDescriptors();
  s.Split(Sheet, false);
  EXPECT_TRUE(s.WasStopped());
  if (GetParam() == Fake_Splitter::Loop::UnitsApart) {
    // The stop finds the tracks cut at once wherever they are: the first ones may be placed.
    const std::set<std::string> files = FilesIn(Out);
    EXPECT_LE(files.size(), 2u);
    for (const std::string& name : files) EXPECT_TRUE(name == "0.fake" || name == "1.fake") << name;
    // Which track reports the stop depends on the threads, so only the start of the line is
    // compared.
    EXPECT_EQ(Events.back().rfind("R stopped f0", 0), 0u) << Events.back();
  } else {
    EXPECT_EQ(FilesIn(Out), std::set<std::string>{"0.fake"});  // no temporary file left either
    // The stopped track's report is the very last event: a stopped split does not send the closing
    // FILE count, and track 2 is no longer asked for.
    EXPECT_EQ(Events.back(), "R stopped f0 t1 o1");
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_FALSE(s.Input()->IsOpen);
  EXPECT_FALSE(s.Output()->IsOpen);
  EXPECT_TRUE(s.TrackTags.IsEmpty());
}

TEST_P(SplitFramework, ExceptionInTheMiddleOfATrackRemovesItAndClosesEverything) {
  Build({{"a.fake", 60, 2, 0, {{{{1, 0}}}, {{{1, 20}}}}}});
  Fake_Splitter s(GetParam());
  Bind(s);
  std::atomic<int> runs{0};
  s.OnCopyRun = [&] {
    // Exactly one run throws, whatever the number of threads. In the loops that cut one track
    // after the other, run 35 falls into track 1, when track 0 is already complete.
    if (++runs == 35) throw std::runtime_error("[ID3v2_Tags::Read] test");
  };
  const int descriptors = OpenDescriptors();
  // The exception must reach the caller of Split, also when it was thrown on a track's own thread.
  EXPECT_THROW(s.Split(Sheet, false), std::runtime_error);
  // Cut apart, the throw may come from either track's thread; the track before it is kept.
  const std::set<std::string> files = FilesIn(Out);
  if (GetParam() == Fake_Splitter::Loop::UnitsApart) EXPECT_TRUE(files.empty() || files == std::set<std::string>{"0.fake"});
  else EXPECT_EQ(files, std::set<std::string>{"0.fake"});
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_FALSE(s.Input()->IsOpen);
  EXPECT_FALSE(s.Output()->IsOpen);
}

TEST_P(SplitFramework, OutputThatIsAFileOfTheSheetIsRefused) {
  Build({{"a.fake", 30, 2, 0, {{{{1, 0}}}, {{{1, 10}}}}}, {"b.fake", 20, 2, 9, {{{{1, 0}}}}}});
  // Track 0 names a.fake itself, track 1 a hard link to b.fake; track 2 is ordinary.
  fs::create_hard_link(Src / "b.fake", Out / "link.fake");
  // The hard link has a path that the sheet does not name, so comparing paths would not find it;
  // the file behind it has to be compared. It also belongs to a later FILE than the one being cut,
  // so all FILEs of the sheet must be checked.
  PathFor = [this](int overall, const std::u16string& path) {
    if (overall == 0) return U16((Src / "a.fake").string());
    if (overall == 1) return U16((Out / "link.fake").string());
    return path;
  };
  // Read before the split, to show afterwards that the refusal came before a byte of either source
  // was changed.
  const auto a = testsupport::ReadBytes(Src / "a.fake");
  const auto b = testsupport::ReadBytes(Src / "b.fake");
  Fake_Splitter s(GetParam());
  Bind(s);
  s.Split(Sheet, false);
  EXPECT_EQ(testsupport::ReadBytes(Src / "a.fake"), a);
  EXPECT_EQ(testsupport::ReadBytes(Src / "b.fake"), b);
  EXPECT_NE(std::find(Events.begin(), Events.end(), "R output-is-source f0 t0 o0"), Events.end());
  EXPECT_NE(std::find(Events.begin(), Events.end(), "R output-is-source f0 t1 o1"), Events.end());
  EXPECT_NE(std::find(Events.begin(), Events.end(), "R ok f1 t0 o2"), Events.end());
  // No temporary file may stay behind next to the sources either.
  EXPECT_EQ(FilesIn(Src), (std::set<std::string>{"a.fake", "b.fake"}));
}

TEST_P(SplitFramework, OutputThatCannotBeCreatedFailsAndTheSplitGoesOn) {
  Build({{"a.fake", 30, 2, 0, {{{{1, 0}}}, {{{1, 10}}}}}});
  PathFor = [this](int overall, const std::u16string& path) {
    // The folder "missing" is never made, so the output cannot be created there. Only track 0 is
    // sent to it; track 1 keeps its usual path and must still be cut.
    return overall == 0 ? U16((Out / "missing" / "x.fake").string()) : path;
  };
  Fake_Splitter s(GetParam());
  Bind(s);
  s.Split(Sheet, false);
  EXPECT_NE(std::find(Events.begin(), Events.end(), "R output-failed f0 t0 o0"), Events.end());
  EXPECT_EQ(Output(1), Slice(SamplesFor({"", 30, 2, 0, {}}), 1000, 3000));
}

TEST_P(SplitFramework, AudioShorterThanTheSheetLeavesLaterTracksUnasked) {
  // The audio ends after 25 frames; tracks start at 0, 10, 26 and 28. Track 2 holds the
  // end: it is written as far as the audio goes, and says so.
  Build({{"a.fake", 25, 2, 0, {{{{1, 0}}}, {{{1, 10}}}, {{{1, 26}}}, {{{1, 28}}}}}});
  Fake_Splitter s(GetParam());
  Bind(s);
  std::u16string detail;
  // Wraps the callback that Bind has set, so it has to come after Bind. The capture copies the old
  // callback before the assignment replaces it, and calling it keeps the event log complete.
  s.OnSplitReport = [&, inner = s.OnSplitReport](const Audio_SplitReport& r) {
    if (r.Status == SplitStatus::Damaged) detail = r.Detail;
    inner(r);
  };
  s.Split(Sheet, false);
  // The first track that starts beyond the audio gets the one audio-ends-early report, without
  // being asked for. Track 3 after it is neither asked for nor reported.
  const std::vector<std::string> expected = {"F 0/1", "T 0 0", "R ok f0 t0 o0", "T 1 1", "R damaged f0 t1 o1",
                                             "R audio-ends-early f0 t2 o2", "F 1/1", "F 1/1"};
  ExpectEvents(expected);
  // The time counts from the start of the track, not of the file: the audio ends 15 frames into
  // track 1, and 1500 samples at 7500 a second are 0.20 s.
  EXPECT_EQ(detail, u"audio ends early at 0.20 s");
  EXPECT_EQ(Output(1), Slice(SamplesFor({"", 25, 2, 0, {}}), 1000, 2500));
}

TEST_P(SplitFramework, FileThatCannotBeCutIsReportedWithoutAskingForTracks) {
  Build({{"a.fake", 30, 2, 0, {{{{1, 0}}}}}});
  Fake_Splitter s(GetParam());
  s.CannotCut = true;
  Bind(s);
  s.Split(Sheet, false);
  // The report has no track fields because the whole FILE is given up, and the FILE count moves on
  // all the same.
  ExpectEvents((std::vector<std::string>{"F 0/1", "R cannot-cut f0", "F 1/1", "F 1/1"}));
}

TEST_P(SplitFramework, DamagedOrShortInput) {
  Build({{"a.fake", 30, 2, 0, {{{{1, 0}}}, {{{1, 10}}}}}});
  if (GetParam() != Fake_Splitter::Loop::Ranges) {
    // A damaged unit in the second track.
    auto bytes = testsupport::ReadBytes(Src / "a.fake");
    // Sample 2100 lies in track 1, which holds 1000 to 3000, so track 0 is untouched. The 16 skips
    // the header.
    bytes[16 + 2100] = 0xFF;
    testsupport::WriteBytes(Src / "a.fake", bytes);
  } else {
    // The file is shorter than its header says.
    auto bytes = testsupport::ReadBytes(Src / "a.fake");
    // The cut takes samples 2990 to 3000, the end of track 1. The header still promises 3000, so
    // the lack shows only while copying.
    bytes.resize(bytes.size() - 10);
    testsupport::WriteBytes(Src / "a.fake", bytes);
  }
  Fake_Splitter s(GetParam());
  Bind(s);
  s.Split(Sheet, false);
  if (GetParam() != Fake_Splitter::Loop::Ranges) {
    // A unit that cannot be read ends the audio there: the track is written up to it.
    EXPECT_NE(std::find(Events.begin(), Events.end(), "R damaged f0 t1 o1"), Events.end());
    EXPECT_EQ(FilesIn(Out), (std::set<std::string>{"0.fake", "1.fake"}));
    // The 1100 samples ahead of the damaged unit are kept, from 1000 up to 2100.
    EXPECT_EQ(Output(1), Slice(SamplesFor({"", 30, 2, 0, {}}), 1000, 2100));
  } else {
    // A format's copy step that answers InputDamaged fails the track.
    EXPECT_NE(std::find(Events.begin(), Events.end(), "R input-damaged f0 t1 o1"), Events.end());
    EXPECT_EQ(FilesIn(Out), std::set<std::string>{"0.fake"});
  }
}

// Uses a single plain loop and no FILE length, so the one track runs to the end of the file.
// OnSplitReport stays unset, which the split must allow.
TEST(SplitFrameworkProgress, ThrottleReportsEveryStepthUnit) {
  TempDir dir;
  testsupport::WriteBytes(dir / "a.fake", Fake_Splitter::MakeFile(Rate, 2, 6000, 0));
  CUE_Sheet sheet;
  CUE_File* file = sheet.AddFile(dir.u16("a.fake"), CUE_FT_Wave);
  file->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
  Fake_Splitter s(Fake_Splitter::Loop::Units, 1);
  s.ProgressStep = 2500;
  std::vector<std::pair<int64_t, int64_t>> reports;
  s.OnProgress = [&](int64_t position, int64_t total) { reports.emplace_back(position, total); };
  s.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int, int, const ANY_Tags& tags) {
    return Audio_TrackRequest{dir.u16("out.fake"), tags};
  };
  s.Split(sheet, false);
  const int64_t size = 16 + 6000;
  // Positions are bytes of the file, header included. Steps of 2500 give 2516 and 5016; the next
  // would be 7516, past the size of 6016, so the last report is the end itself.
  const std::vector<std::pair<int64_t, int64_t>> expected = {{0, size}, {16 + 2500, size}, {16 + 5000, size}, {size, size}};
  EXPECT_EQ(reports, expected);
}

}  // namespace
