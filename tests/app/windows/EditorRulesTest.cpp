// The disc and track editors' decisions apart from their widgets.
#include <gtest/gtest.h>

#include "app/editors/EditorRules.h"
#include "app/program/FormatTime.h"
#include "baselib/text/TextLine.h"
#include "tests/common/TestSupport.h"

// Checks the editors' decisions as plain functions driven by tables of input and expected result,
// with no state carried from one test to the next. Gap text is parsed to milliseconds, and
// milliseconds become frames at 75 per second. An unreadable gap is -1 in both steps, so it passes
// through the chain unchanged. Track number texts are judged as they stand, and memo text is split
// into lines that are then stored and compared.
TEST(EditorRules, GapTexts) {
  struct Case {
    const char16_t* typed;
    double ms;
  } cases[] = {
      {u"1:02.345", 62345},
      {u"2.5", 2005},  // the part after the point counts milliseconds
      {u"3:75", 239000},  // seconds above 59 count as 59
      {u"90", 59000},
      {u"0", 0},
      {u"0abc", -1},
      {u"abc", -1},
      {u"", -1},
      {u"  \t ", -1},
      {u"-1:30", -30000},  // negative numbers are not corrected
      {u"1:02", 62000},
      {u"0:0.0", 0},
      {u"0:00", 0},
      {u" 00 ", 0},
      {u"1:2.1500", 62999},  // milliseconds above 999 count as 999
      {u"+2.5", 2005},
      {u"1:-5.3", 55003},
      {u"12 seconds", 12000},  // what follows the last number is ignored
      {u"5:", 5000},
      {u"7.", 7000},
      {u"100:00.000", 6000000},  // minutes are not limited
      {u"99999999999999999999", -1},  // a number beyond 64 bits fits no pattern
      {u"9223372036854775807", 59000},
      {u"9223372036854775808:00", -1},
      {u"1:99999999999999999999", 1000},  // only the last pattern fits
      {u"(null)", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCueGap(c.typed), c.ms) << testsupport::U8(c.typed);
}

TEST(EditorRules, ShownGapsReadBackAsTheSameFrames) {
  // The values sit on either side of a full second (74, 75) and a full minute (4499, 4500), and
  // end at the largest int.
  for (int frames : {0, 1, 2, 37, 74, 75, 4499, 4500, 123456, 2147483647}) {
    // The factor 1000.0 makes this double arithmetic; as int, the last value would overflow.
    const double ms = frames * 1000.0 / 75.0;
    const std::u16string shown = FormatTime(true, false, ms);
    EXPECT_EQ(GapFramesOf(ParseCueGap(shown)), frames) << testsupport::U8(shown);
  }
  EXPECT_EQ(GapFramesOf(ParseCueGap(FormatTime(true, false, -1))), -1);
}

TEST(EditorRules, GapFrames) {
  // The nearest frame is taken: 6.6 ms is 0.495 of a frame and gives 0, 13 ms is 0.975 and gives
  // 1. A result too large for an int gives -1.
  const std::pair<double, int> cases[] = {{-1, -1}, {-30000, -1}, {0, 0}, {1000, 75}, {13, 1}, {6.6, 0}, {1e300, -1}};
  for (const auto& [ms, frames] : cases) EXPECT_EQ(GapFramesOf(ms), frames) << ms;
}

TEST(EditorRules, TrackNumberTextsThatStay) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"", false}, {u"0", false}, {u"abc", false}, {u"-3", false}, {u"00", false},
      {u"5", true}, {u"05", true}, {u"7x", true}, {u" 3", true},   {u"99999999999", true},
  };
  for (const auto& [text, stays] : cases) EXPECT_EQ(KeepsTrackNumberText(text), stays) << testsupport::U8(text);
}

TEST(EditorRules, MemoLinesDropEmptyOnesAndKeepTheRestAsTyped) {
  EXPECT_EQ(MemoRemLines(u"GENRE Rock\n\nDATE 1999\n"), (std::vector<std::u16string>{u"GENRE Rock", u"DATE 1999"}));
  EXPECT_EQ(MemoRemLines(u""), std::vector<std::u16string>{});
  EXPECT_EQ(MemoRemLines(u"\n\n"), std::vector<std::u16string>{});
  // A line of blanks is not empty and stays, and percent signs are plain text.
  EXPECT_EQ(MemoRemLines(u"  \n100%s done %d"), (std::vector<std::u16string>{u"  ", u"100%s done %d"}));

  TextLine rem;
  PutRemLines({u"a %s", u"b"}, rem);
  EXPECT_EQ(rem.Lines, (std::vector<std::u16string>{u"a %s", u"b"}));
  EXPECT_TRUE(SameLines({u"a %s", u"b"}, rem));
  EXPECT_FALSE(SameLines({u"A %s", u"b"}, rem)) << "case counts";
  EXPECT_FALSE(SameLines({u"a %s"}, rem));
  EXPECT_FALSE(SameLines({u"a %s", u"b", u"c"}, rem));
}
