// Hidden tracks and sub-indexes made tracks of their own, the disc performer copied to
// tracks that name none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/cue/DiscPerformer.h"
#include "baselib/cue/HiddenTracks.h"
#include "baselib/cue/SubIndexTracks.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "tests/baselib/cue/CueJointSheets.h"
#include "tests/baselib/cue/CueTestHelpers.h"
#include "tests/common/TestSupport.h"

namespace {

using testsupport::U8;

// One line per track: "FILE# NN title / performer / songwriter : NN@time ...".
std::string Describe(const CUE_Sheet& sheet) {
  // Files are numbered by position from 0. Comparing two such strings is how the tests show that
  // nothing changed; FILE lengths are not part of it, so tests that depend on them check times
  // separately.
  std::string out;
  for (int f = 0; f < sheet.FileCount(); ++f) {
    for (const auto& track : sheet.GetFile(f)->Tracks) {
      out += std::to_string(f) + " " + U8(track->GetNumberText()) + " " + U8(track->Title.Value) + " / " +
             U8(track->Performer.Value) + " / " + U8(track->Songwriter.Value) + " :";
      for (const auto& index : track->Indexes) out += " " + U8(index->FormatNumber()) + "@" + U8(index->Time.Format());
      out += "\n";
    }
  }
  return out;
}

// The directory is declared before the sheet so that it exists when the constructor body writes
// and parses the text in it. EXPECT is used because the ASSERT macros return from the function,
// which a constructor does not allow; after a failed parse the test runs on.
struct Parsed {
  testsupport::TempDir dir;
  CUE_SheetParser sheet;
  explicit Parsed(const std::string& text) { EXPECT_TRUE(cuetest::ParseBytes(dir, text, sheet)) << text; }
};

// Two pregaps on either side of a 20-second limit: track 2 has 1:00 to 1:25, 25 seconds, and track
// 3 has 2:00 to 2:15, 15 seconds.
const char* const HiddenSheet =
    "PERFORMER \"Band\"\n"
    "FILE \"a.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n    TITLE \"One\"\n    PERFORMER \"P1\"\n    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    PERFORMER \"P2\"\n    SONGWRITER \"S2\"\n"
    "    INDEX 00 01:00:00\n    INDEX 01 01:25:00\n"
    "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    PERFORMER \"P3\"\n    INDEX 00 02:00:00\n    INDEX 01 02:15:00\n";

TEST(HiddenTracks, AYesMakesThePregapATrackBeforeTheTrack) {
  Parsed p(HiddenSheet);
  std::vector<std::string> asked;
  // The limit is passed in milliseconds but reaches the callback in seconds, so 20000.0 arrives as
  // 20. The callback is asked once for each pregap that is long enough, and its answer decides the
  // split.
  const int split = SplitHiddenTracks(p.sheet, 20000.0, [&](const CUE_Track& track, double limit) {
    asked.push_back(U8(track.GetNumberText()) + " " + std::to_string(static_cast<int>(limit)));
    return true;
  });
  EXPECT_EQ(split, 1);
  // Track 2 has a 25-second pregap; track 3's 15 seconds stay below the limit.
  EXPECT_EQ(asked, std::vector<std::string>{"02 20"});
  // The hidden track takes the old INDEX 00 time as its INDEX 01 and keeps the number 02; the
  // track itself loses its INDEX 00. The (H) mark goes on the texts copied from it.
  EXPECT_EQ(Describe(p.sheet),
            "0 01 One / P1 /  : 01@00:00:00\n"
            "0 02 Two (H) / P2 (H) / S2 (H) : 01@01:00:00\n"
            "0 02 Two / P2 / S2 : 01@01:25:00\n"
            "0 03 Three / P3 /  : 00@02:00:00 01@02:15:00\n");
  const CUE_File& file = *p.sheet.GetFile(0);
  // The two tracks meet without a gap: the hidden one runs from 60 s to 85 s, where the original's
  // INDEX 01 lies.
  EXPECT_EQ(cuetest::ToFrames(file.GetTrackStart(1, false)), 60 * 75);
  EXPECT_EQ(cuetest::ToFrames(file.GetTrackEnd(1)), 85 * 75);
}

TEST(HiddenTracks, ANoOrAShortPregapChangesNothing) {
  Parsed p(HiddenSheet);
  const std::string before = Describe(p.sheet);
  int questions = 0;
  // The comma operator counts the question and then answers no. Only track 2 is long enough to be
  // asked about, so the count is 1.
  EXPECT_EQ(SplitHiddenTracks(p.sheet, 20000.0, [&](const CUE_Track&, double) { return ++questions, false; }), 0);
  EXPECT_EQ(questions, 1);
  // With a limit of 30 seconds neither pregap qualifies, so the callback is not called and its yes
  // has no effect; the count stays at 1.
  EXPECT_EQ(SplitHiddenTracks(p.sheet, 30000.0, [&](const CUE_Track&, double) { return ++questions, true; }), 0);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(Describe(p.sheet), before);
}

// The pregap ends the first FILE and the track begins the second: the track moves to the
// front of the second FILE, and the hidden track runs from its pregap into that FILE.
TEST(HiddenTracks, APregapThatEndsItsFileMovesTheTrackToTheNextFile) {
  Parsed p(
      "FILE \"a.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 00 03:00:00\n"
      "FILE \"b.wav\" WAVE\n"
      "    INDEX 01 00:30:00\n    INDEX 02 00:40:00\n"
      "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 01:00:00\n");
  // Unknown until the first FILE's length is known.
  EXPECT_LT(p.sheet.GetFile(0)->GetTrackPregap(1), 0);
  // An unknown pregap is negative and so below the limit, which means lengths must be set before
  // splitting or such a track is passed over without a question.
  EXPECT_EQ(SplitHiddenTracks(p.sheet, 20000.0, [](const CUE_Track&, double) { return true; }), 0);

  // The pregap is what is left of the first FILE after 3:00, 10 seconds, plus the 30 seconds
  // before INDEX 01 in the second, 40 in all.
  p.sheet.GetFile(0)->Length.SetFrames(190 * 75);  // 3:10
  EXPECT_EQ(cuetest::ToFrames(p.sheet.GetFile(0)->GetTrackPregap(1)), 40 * 75);
  EXPECT_EQ(SplitHiddenTracks(p.sheet, 20000.0, [](const CUE_Track&, double) { return true; }), 1);
  // INDEX 02 moves along with INDEX 01, and both keep their times, which were already counted from
  // the start of the second FILE. Track 2 goes ahead of track 3 to keep the order of play.
  EXPECT_EQ(Describe(p.sheet),
            "0 01 One /  /  : 01@00:00:00\n"
            "0 02 Two (H) /  /  : 01@03:00:00\n"
            "1 02 Two /  /  : 01@00:30:00 02@00:40:00\n"
            "1 03 Three /  /  : 01@01:00:00\n");
  const CUE_File& a = *p.sheet.GetFile(0);
  const CUE_File& b = *p.sheet.GetFile(1);
  EXPECT_EQ(cuetest::ToFrames(a.GetTrackStart(1, false)), 180 * 75);
  EXPECT_EQ(cuetest::ToFrames(a.GetTrackEnd(1)), 220 * 75);  // 3:10 of a, then 0:30 of b
  EXPECT_EQ(cuetest::ToFrames(b.GetTrackStart(0, false)), 30 * 75);
  EXPECT_EQ(cuetest::ToFrames(b.GetTrackEnd(0)), 60 * 75);
}

// The audio before the first INDEX 01 of a sheet is a pregap like any other; in the layout
// of one FILE per track with hidden audio before track 1, each pregap lies in the FILE
// before its INDEX 01, so each track moves to the FILE of its INDEX 01.
TEST(HiddenTracks, PregapsBeforeAFirstIndexAndBeforeAFileJoint) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<int> lengths;
    std::vector<std::string> asked;
    std::string tracks;
    std::vector<long> ends;  // of each track in its FILE, in frames
  };
  // In the first case the audio from 0:00 to 0:30 has no INDEX 00, yet it is split off as a track
  // starting at 0. In the second, Song02's hidden part starts at 3:40, frame 16500, and ends with
  // its FILE at 16650, so it lasts 150 frames or 2 seconds, above the 1-second limit.
  const Case cases[] = {
      {"first INDEX 01 after the start",
       "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:30:00\n"
       "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 02:00:00\n",
       {3 * cuetest::Minute},
       {"01"},
       "0 01 One (H) /  /  : 01@00:00:00\n"
       "0 01 One /  /  : 01@00:30:00\n"
       "0 02 Two /  /  : 01@02:00:00\n",
       {30 * 75, 120 * 75, 180 * 75}},
      {"hidden audio before track 1, one FILE per track", cuetest::JointSheets[0].text, cuetest::JointSheets[0].lengths,
       {"01", "02"},
       "0 01 Song01 (H) /  /  : 01@00:00:00\n"
       "1 01 Song01 /  /  : 01@00:00:00\n"
       "1 02 Song02 (H) /  /  : 01@03:40:00\n"
       "2 02 Song02 /  /  : 01@00:00:00\n",
       {150, 16500, 16650, 13500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p(c.text);
    // Set before the split, since a pregap that crosses into another FILE cannot be measured
    // without them. Each case needs one length for every FILE of its text.
    for (int f = 0; f < p.sheet.FileCount(); ++f) p.sheet.GetFile(f)->Length.SetFrames(c.lengths[f]);
    std::vector<std::string> asked;
    SplitHiddenTracks(p.sheet, 1000.0, [&](const CUE_Track& track, double) {
      asked.push_back(U8(track.GetNumberText()));
      return true;
    });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Describe(p.sheet), c.tracks);
    // Collected FILE by FILE after the split, in the same order as the lines of Describe, so both
    // expectations can be read side by side.
    std::vector<long> ends;
    for (int f = 0; f < p.sheet.FileCount(); ++f)
      for (int i = 0; i < p.sheet.GetFile(f)->TrackCount(); ++i)
        ends.push_back(cuetest::ToFrames(p.sheet.GetFile(f)->GetTrackEnd(i)));
    EXPECT_EQ(ends, c.ends);
  }
}

TEST(SubIndexTracks, EachSubIndexBecomesATrackAfterTheTrack) {
  Parsed p(
      "FILE \"a.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n    TITLE \"One\"\n    PERFORMER \"P\"\n"
      "    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n    INDEX 02 01:00:00\n    INDEX 03 02:00:00\n"
      "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 00 03:00:00\n    INDEX 01 03:02:00\n"
      "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 04:00:00\n    INDEX 02 05:00:00\n");
  std::vector<std::string> asked;
  // The result counts the tracks that were split, not the tracks added: here 2 were split and 3
  // were added.
  EXPECT_EQ(SplitSubIndexTracks(p.sheet,
                                [&](const CUE_Track& track) {
                                  asked.push_back(U8(track.GetNumberText()));
                                  return true;
                                }),
            2);
  // INDEX 00 and 01 alone ask nothing; INDEX 01 and 02 do.
  EXPECT_EQ(asked, (std::vector<std::string>{"01", "03"}));
  // The mark is the index number less one, so INDEX 02 gives (01) and INDEX 03 gives (02). INDEX
  // 00 stays with the original, each new track starts at INDEX 01, and an empty text gets no mark.
  EXPECT_EQ(Describe(p.sheet),
            "0 01 One / P /  : 00@00:00:00 01@00:02:00\n"
            "0 01 One (01) / P (01) /  : 01@01:00:00\n"
            "0 01 One (02) / P (02) /  : 01@02:00:00\n"
            "0 02 Two /  /  : 00@03:00:00 01@03:02:00\n"
            "0 03 Three /  /  : 01@04:00:00\n"
            "0 03 Three (01) /  /  : 01@05:00:00\n");
}

TEST(SubIndexTracks, ANoChangesNothingAndASubIndexInTheNextFileGoesToItsFront) {
  const char* const text =
      "FILE \"a.wav\" WAVE\n"
      "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    INDEX 02 03:00:00\n"
      "FILE \"b.wav\" WAVE\n"
      "    INDEX 03 00:10:00\n"
      "  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n";
  Parsed no(text);
  const std::string before = Describe(no.sheet);
  EXPECT_EQ(SplitSubIndexTracks(no.sheet, [](const CUE_Track&) { return false; }), 0);
  EXPECT_EQ(Describe(no.sheet), before);

  Parsed yes(text);
  // One track is split into three, so the result is 1. INDEX 03 lies in b.wav and becomes the
  // first track there, ahead of track 2; with no title to copy, the new tracks have none.
  EXPECT_EQ(SplitSubIndexTracks(yes.sheet, [](const CUE_Track&) { return true; }), 1);
  EXPECT_EQ(Describe(yes.sheet),
            "0 01  /  /  : 01@00:00:00\n"
            "0 01  /  /  : 01@03:00:00\n"
            "1 01  /  /  : 01@00:10:00\n"
            "1 02  /  /  : 01@01:00:00\n");
}

// A sub-index after the FILE line lies in that FILE even when its time is above the one
// before it.
TEST(SubIndexTracks, ASubIndexAfterAFileLineAtALaterTimeGoesToThatFile) {
  // The times run 0:00, 0:30, 0:40 without ever falling back, so they give no hint of the change
  // of FILE; the index must keep the FILE it was read in.
  Parsed p(cuetest::JointSheets[4].text);
  EXPECT_EQ(SplitSubIndexTracks(p.sheet, [](const CUE_Track&) { return true; }), 1);
  EXPECT_EQ(Describe(p.sheet),
            "0 01  /  /  : 01@00:00:00\n"
            "0 01  /  /  : 01@00:30:00\n"
            "1 01  /  /  : 01@00:40:00\n"
            "1 02  /  /  : 01@01:00:00\n");
}

TEST(DiscPerformer, CopiedOnlyWhenNoTrackNamesOne) {
  Parsed none(
      "PERFORMER \"Band\"\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n");
  // All or nothing: the disc performer is copied only while every track's performer is empty.
  CopyDiscPerformerToTracks(none.sheet);
  EXPECT_EQ(U8(none.sheet.GetTrack(0)->Performer.Value), "Band");
  EXPECT_EQ(U8(none.sheet.GetTrack(1)->Performer.Value), "Band");

  Parsed one(
      "PERFORMER \"Band\"\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    PERFORMER \"Guest\"\n    INDEX 01 01:00:00\n");
  // One named guest is enough to stop the copy, so the first track stays empty instead of getting
  // Band.
  CopyDiscPerformerToTracks(one.sheet);
  EXPECT_EQ(U8(one.sheet.GetTrack(0)->Performer.Value), "");
  EXPECT_EQ(U8(one.sheet.GetTrack(1)->Performer.Value), "Guest");
}

}  // namespace
