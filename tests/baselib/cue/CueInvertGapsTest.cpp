/*
 * Parses small sheets, sets FILE lengths by hand, calls InvertGaps and compares index times in
 * frames. Inverting gives a track's pregap to the track before it: the first index moves to the
 * old INDEX 01, and later ones shift by the gap's length if they still fit. Lengths must be set
 * after parsing and before the call, because a gap is left alone when the length is unknown. The
 * written text serves as a snapshot of a whole sheet.
 */
#include <gtest/gtest.h>

#include "baselib/cue/CUE_SheetParser.h"
#include "tests/baselib/cue/CueTestHelpers.h"
#include "tests/common/TestSupport.h"

using cuetest::ParseBytes;
using cuetest::ToFrames;
using testsupport::TempDir;

namespace {

constexpr int Minute = 4500;
constexpr int Second = 75;

// Lists times by position, not by INDEX number: the first entry is INDEX 00 if the track has one,
// otherwise INDEX 01.
std::vector<int> IndexFrames(const CUE_Track* track) {
  std::vector<int> frames;
  for (int k = 0; k < track->IndexCount(); ++k) frames.push_back(track->GetIndex(k)->Time.Frames);
  return frames;
}

}  // namespace

TEST(CueInvertGaps, MovesEachPregapToThePreviousTrack) {
  TempDir dir;
  CUE_SheetParser sheet;
  ASSERT_TRUE(ParseBytes(dir,
                         "FILE a.wav WAVE\n"
                         "  TRACK 01 AUDIO\n"
                         "    INDEX 00 00:00:00\n"
                         "    INDEX 01 00:32:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    INDEX 00 03:00:00\n"
                         "    INDEX 01 03:02:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    INDEX 01 05:00:00\n"
                         "    INDEX 02 05:10:00\n",
                         sheet));
  sheet.GetFile(0)->Length.SetFrames(8 * Minute);
  // Taken before the call because InvertGaps edits the sheet in place.
  const std::vector<int> firstBefore = IndexFrames(sheet.GetTrack(0));
  sheet.InvertGaps();
  // The hidden audio before track 1's INDEX 01 stays in track 1.
  EXPECT_EQ(IndexFrames(sheet.GetTrack(0)), firstBefore);
  // The gap is 3:02 - 3:00 = 2 s, so both indexes move 2 s later. Track 3 has no INDEX 00, hence
  // no gap, and keeps its times.
  EXPECT_EQ(IndexFrames(sheet.GetTrack(1)), (std::vector<int>{3 * Minute + 2 * Second, 3 * Minute + 4 * Second}));
  EXPECT_EQ(IndexFrames(sheet.GetTrack(2)), (std::vector<int>{5 * Minute, 5 * Minute + 10 * Second}));
  // With gaps kept, track 1 now ends at track 2's old INDEX 01.
  EXPECT_EQ(ToFrames(sheet.GetFile(0)->GetTrackEnd(0)), 3 * Minute + 2 * Second);
}

TEST(CueInvertGaps, GapAtTheEndOfAFileMovesTheTrackIntoTheNextFile) {
  TempDir dir;
  CUE_SheetParser sheet;
  ASSERT_TRUE(ParseBytes(dir,
                         "FILE 1.wav WAVE\n"
                         "  TRACK 01 AUDIO\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    INDEX 00 04:00:00\n"
                         "FILE 2.wav WAVE\n"
                         "    INDEX 01 00:00:00\n"
                         "    INDEX 02 03:00:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    INDEX 00 05:00:00\n"
                         "    INDEX 01 05:01:00\n",
                         sheet));
  // These pointers are used again after InvertGaps, so the call must move tracks between the FILE
  // objects without replacing those objects.
  CUE_File* first = sheet.GetFile(0);
  CUE_File* second = sheet.GetFile(1);
  // The gap runs from 4:00 to the end of the first FILE, so this length is what makes it 30 s.
  first->Length.SetFrames(4 * Minute + 30 * Second);
  second->Length.SetFrames(6 * Minute);
  sheet.InvertGaps();
  ASSERT_EQ(first->TrackCount(), 1);
  ASSERT_EQ(second->TrackCount(), 2);
  // The moved track must come before track 3 in its new FILE, and its owner must change with it,
  // or times would be counted against the wrong FILE.
  const CUE_Track* moved = second->GetTrack(0);
  EXPECT_EQ(moved->Number, 2);
  EXPECT_EQ(moved->OwnerFile(), second);
  // Every index moved by the 30 s gap, counted in the second FILE.
  EXPECT_EQ(IndexFrames(moved), (std::vector<int>{0, 30 * Second, 3 * Minute + 30 * Second}));
  // Track 3 shifts by its own 1 s gap, from 5:00 and 5:01 to 5:01 and 5:02; the 30 s of track 2 do
  // not carry over.
  EXPECT_EQ(IndexFrames(second->GetTrack(1)), (std::vector<int>{5 * Minute + Second, 5 * Minute + 2 * Second}));
  // Track 1 now takes the whole first FILE, gap included.
  EXPECT_EQ(ToFrames(first->GetTrackEnd(0)), 4 * Minute + 30 * Second);
  EXPECT_EQ(sheet.GetTrack(1), moved);
  // The result is still a sheet that reads back.
  CUE_SheetParser again;
  ASSERT_TRUE(ParseBytes(dir, testsupport::U8(sheet.ToText(0)), again));
  EXPECT_EQ(again.Log.Count(), 0);
  // Lengths are not part of the cue text, so they are copied over by hand.
  again.GetFile(0)->Length = first->Length;
  again.GetFile(1)->Length = second->Length;
  EXPECT_EQ(again.ToText(0), sheet.ToText(0));
}

TEST(CueInvertGaps, LeavesFilesOfUnknownLengthAndEmptySheetsAlone) {
  TempDir dir;
  CUE_SheetParser sheet;
  // A sheet with nothing parsed must pass through without touching a FILE or track, and can still
  // be parsed into afterwards.
  sheet.InvertGaps();  // no content
  ASSERT_TRUE(ParseBytes(dir,
                         "FILE a.wav WAVE\n"
                         "  TRACK 01 AUDIO\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    INDEX 00 03:00:00\n"
                         "    INDEX 01 03:02:00\n",
                         sheet));
  const std::u16string before = sheet.ToText(0);
  // The result reports gaps that were left in place. Because the sheet is unchanged, the same
  // object can serve for the next case.
  EXPECT_EQ(sheet.InvertGaps(), std::vector<int>{1}) << "told, not moved";
  EXPECT_EQ(sheet.ToText(0), before);
  // A gap cannot be moved when the track's INDEX 01 lies past the end of the last FILE.
  sheet.GetFile(0)->Length.SetFrames(3 * Minute + Second);
  EXPECT_EQ(sheet.InvertGaps(), std::vector<int>{1});
  EXPECT_EQ(IndexFrames(sheet.GetTrack(1)), (std::vector<int>{3 * Minute, 3 * Minute + 2 * Second}));
}

TEST(CueInvertGaps, AtTheEndOfTheLastFileWhatFitsIsMoved) {
  TempDir dir;
  CUE_SheetParser sheet;
  ASSERT_TRUE(ParseBytes(dir,
                         "FILE a.wav WAVE\n"
                         "  TRACK 01 AUDIO\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    INDEX 00 03:00:00\n"
                         "    INDEX 01 03:02:00\n"
                         "    INDEX 02 03:02:30\n",
                         sheet));
  // Track 2 is shorter than its pregap: its INDEX 01 and 02 cannot move 2 s later.
  sheet.GetFile(0)->Length.SetFrames(3 * Minute + 3 * Second);
  // An empty result means that even this partial move counts as done, unlike the gaps reported in
  // the test above.
  EXPECT_TRUE(sheet.InvertGaps().empty());
  // Its first index moves to the old INDEX 01, so the gap ends track 1; the others stay.
  EXPECT_EQ(IndexFrames(sheet.GetTrack(1)),
            (std::vector<int>{3 * Minute + 2 * Second, 3 * Minute + 2 * Second, 3 * Minute + 2 * Second + 30}));
  EXPECT_EQ(ToFrames(sheet.GetFile(0)->GetTrackEnd(0)), 3 * Minute + 2 * Second);
  // Track 2 must start exactly where track 1 ends, so no frame is lost or written twice.
  EXPECT_EQ(ToFrames(sheet.GetFile(0)->GetTrackStart(1, true)), 3 * Minute + 2 * Second);
}
