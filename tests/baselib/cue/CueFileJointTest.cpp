// Sheets whose tracks cross FILE lines: every INDEX lies in the FILE whose line it follows,
// whatever its time compared with the index before it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "baselib/cue/CUE_SheetParser.h"
#include "tests/baselib/cue/CueJointSheets.h"
#include "tests/baselib/cue/CueTestHelpers.h"
#include "tests/common/TestSupport.h"

using cuetest::Describe;
using cuetest::JointSheet;
using cuetest::JointSheets;
using cuetest::TrackTimes;
using cuetest::LogOf;
using cuetest::ParseBytes;
using cuetest::ToFrames;
using testsupport::BinaryDir;
using testsupport::Run;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::U8;

namespace {

std::vector<TrackTimes> TimesOf(const CUE_Sheet& sheet) {
  std::vector<TrackTimes> times;
  for (int f = 0; f < sheet.FileCount(); ++f) {
    const CUE_File* file = sheet.GetFile(f);
    for (int i = 0; i < file->TrackCount(); ++i)
      times.push_back({f, ToFrames(file->GetTrackStart(i, false)), ToFrames(file->GetTrackEnd(i)),
                       ToFrames(file->GetTrackLength(i)), ToFrames(file->GetTrackPregap(i))});
  }
  return times;
}

std::string Describe(const std::vector<TrackTimes>& times) {
  std::ostringstream out;
  for (const TrackTimes& t : times)
    out << "FILE " << t.file << " start " << t.start << " end " << t.end << " length " << t.length << " pregap "
        << t.pregap << "\n";
  return out.str();
}

bool Parse(const TempDir& dir, const std::string& text, const std::vector<int>& lengths, CUE_SheetParser& sheet) {
  if (!ParseBytes(dir, text, sheet)) return false;
  for (int f = 0; f < sheet.FileCount() && f < static_cast<int>(lengths.size()); ++f)
    sheet.GetFile(f)->Length.SetFrames(lengths[f]);
  return true;
}

struct LibcueTrack {
  std::string file;
  long start, length, index0, pregap;
};

// libcue's view through cue_dump: one run for the FILE names, one for the times.
std::vector<LibcueTrack> LibcueTracks(const std::filesystem::path& sheet) {
  const std::string dump = ShellQuote((BinaryDir() / "helpers" / "cue_dump").string());
  const auto names = Run(dump + " --files " + ShellQuote(sheet.string()));
  const auto times = Run(dump + " " + ShellQuote(sheet.string()));
  EXPECT_EQ(names.exitCode, 0);
  EXPECT_EQ(times.exitCode, 0);
  std::vector<LibcueTrack> tracks;
  std::istringstream nameLines(names.output), timeLines(times.output);
  std::string nameLine;
  int number;
  LibcueTrack t;
  while (std::getline(nameLines, nameLine) && timeLines >> number >> t.start >> t.length >> t.index0 >> t.pregap) {
    t.file = nameLine.substr(nameLine.find('\t') + 1);
    tracks.push_back(t);
  }
  return tracks;
}

// Where an index of a track lies: the track's own FILE, or the one after it.
int FileOfIndex(const CUE_Sheet& sheet, const CUE_Track& track, const CUE_Index& index) {
  return sheet.IndexOfFile(track.OwnerFile()) + (index.InNextFile ? 1 : 0);
}

const CUE_Index* FindIndex(const CUE_Track& track, int number) {
  for (int k = 0; k < track.IndexCount(); ++k)
    if (track.GetIndex(k)->Number == number) return track.GetIndex(k);
  return nullptr;
}

}  // namespace

// The times of every track, of a copy, and after the sheet is written and read again.
TEST(CueFileJoints, EachIndexLiesInTheFileWhoseLineItFollows) {
  TempDir dir;
  for (const JointSheet& c : JointSheets) {
    SCOPED_TRACE(c.name);
    CUE_SheetParser sheet;
    ASSERT_TRUE(Parse(dir, c.text, c.lengths, sheet));
    EXPECT_EQ(sheet.Log.Count(), 0) << Describe(LogOf(sheet));
    EXPECT_EQ(TimesOf(sheet), c.tracks) << Describe(TimesOf(sheet));
    CUE_SheetParser backup;  // as the split keeps the working sheet before it inverts gaps
    backup = sheet;
    EXPECT_EQ(TimesOf(backup), c.tracks);

    const std::u16string text = sheet.ToText(0);
    CUE_SheetParser again;
    ASSERT_TRUE(Parse(dir, U8(text), c.lengths, again));
    EXPECT_EQ(again.Log.Count(), 0) << Describe(LogOf(again)) << U8(text);
    EXPECT_EQ(TimesOf(again), c.tracks) << U8(text);
    EXPECT_EQ(again.ToText(0), text);
  }
}

TEST(CueFileJoints, AgreeWithLibcueOnFilesAndTimes) {
  if (!std::filesystem::exists(BinaryDir() / "helpers" / "cue_dump")) GTEST_SKIP() << "libcue helper not built";
  TempDir dir;
  for (const JointSheet& c : JointSheets) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "joint.cue";
    testsupport::WriteText(path, c.text);
    CUE_SheetParser sheet;
    ASSERT_TRUE(Parse(dir, c.text, c.lengths, sheet));
    const std::vector<LibcueTrack> lib = LibcueTracks(path);
    ASSERT_EQ(static_cast<int>(lib.size()), sheet.GetTrackCount());
    for (int i = 0; i < sheet.GetTrackCount(); ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      const CUE_Track& track = *sheet.GetTrack(i);
      const CUE_File& own = *track.OwnerFile();
      const int position = own.IndexOfTrack(&track);
      const CUE_Index* one = FindIndex(track, 1);
      ASSERT_NE(one, nullptr);
      // libcue names the FILE of INDEX 01 and counts its start from there.
      const int oneFile = FileOfIndex(sheet, track, *one);
      if (std::find(c.libcueStaleFile.begin(), c.libcueStaleFile.end(), i + 1) == c.libcueStaleFile.end()) {
        EXPECT_EQ(lib[i].file, U8(sheet.GetFile(oneFile)->Name.Path));
      }
      const long ownLength = oneFile > sheet.IndexOfFile(&own) ? own.Length.Frames : 0;
      EXPECT_EQ(ToFrames(own.GetTrackStart(position, false)), lib[i].start + ownLength);
      const CUE_Index* zero = FindIndex(track, 0);
      EXPECT_EQ(zero ? zero->Time.Frames : -1, lib[i].index0);
      // libcue subtracts times of different FILEs as if they were one; it agrees where the
      // next track begins in the FILE of this INDEX 01, and for a gap inside one FILE.
      const CUE_Track* next = sheet.GetTrack(i + 1);
      if (next && FileOfIndex(sheet, *next, *next->GetIndex(0)) == oneFile) {
        EXPECT_EQ(ToFrames(own.GetTrackLength(position)), lib[i].length);
      }
      if (zero && !zero->InNextFile == !one->InNextFile && !own.HasLeadIn(position)) {
        EXPECT_EQ(ToFrames(own.GetTrackPregap(position)), lib[i].pregap < 0 ? 0 : lib[i].pregap);
      }
    }
  }
}

TEST(CueFileJoints, TimesAreComparedOnlyWithinOneFile) {
  struct Case {
    const char* text;
    bool parsed;
    std::vector<cuetest::LogEntry> log;
  };
  const Case cases[] = {
      // A lower time after a FILE line starts that FILE; the next index there is compared with it.
      {"FILE a.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:30:00\nFILE b.wav WAVE\n    INDEX 02 00:10:00\n"
       "    INDEX 03 00:20:00\n",
       true,
       {}},
      {"FILE a.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:30:00\nFILE b.wav WAVE\n    INDEX 02 00:10:00\n"
       "    INDEX 03 00:05:00\n",
       false,
       {{3, 6, u"Time parameter for this \"INDEX\" command is less than the previous one."},
        {3, 6, u"Critical error: operation interrupted at line 6."}}},
      // The only track moves to the FILE of its first index, leaving the first FILE without one.
      {"FILE a.wav WAVE\n  TRACK 01 AUDIO\nFILE b.wav WAVE\n    INDEX 01 00:10:00\n",
       true,
       {{1, 4, u"No track was specified for previous \"FILE\" command."}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CUE_SheetParser sheet;
    EXPECT_EQ(ParseBytes(dir, c.text, sheet), c.parsed);
    EXPECT_EQ(LogOf(sheet), c.log) << Describe(LogOf(sheet));
  }
}

TEST(CueFileJoints, InvertedGapsKeepEachIndexInItsFile) {
  TempDir dir;
  const JointSheet& htoa = JointSheets[0];
  CUE_SheetParser sheet;
  ASSERT_TRUE(Parse(dir, htoa.text, htoa.lengths, sheet));
  const std::vector<TrackTimes> kept = TimesOf(sheet);
  sheet.InvertGaps();
  // Track 01 keeps the hidden audio before its INDEX 01; track 02's gap at the end of
  // Song01 goes to track 01, and track 02 now begins the last FILE.
  ASSERT_EQ(sheet.GetTrackCount(), 2);
  EXPECT_EQ(sheet.GetFile(0)->TrackCount(), 1);
  EXPECT_EQ(sheet.GetFile(1)->TrackCount(), 0);
  const std::vector<TrackTimes> inverted = TimesOf(sheet);
  ASSERT_EQ(inverted.size(), 2u);
  EXPECT_EQ(inverted[0].start, kept[0].start);
  EXPECT_EQ(inverted[0].end, 150 + 16650);  // all of Song01
  EXPECT_EQ(inverted[1], (TrackTimes{2, 150, 13500, 13350, 150}));
  const CUE_SheetParser& written = sheet;
  CUE_SheetParser again;
  ASSERT_TRUE(Parse(dir, U8(written.ToText(0)), htoa.lengths, again));
  EXPECT_EQ(TimesOf(again), inverted) << U8(written.ToText(0));
}
