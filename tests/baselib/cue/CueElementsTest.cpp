/*
 * Tests the value types that make up a cue sheet: times, strings, file names, flags and indexes.
 * They take raw text or numbers, hold a parsed form and write it back as cue text. Positions are
 * whole frames, 75 to a second and 4500 to a minute, and -1 marks a time or index number that is
 * unset or could not be read. An index hands its time text to the time type, so the same rules
 * reach it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "baselib/cue/CUE_Filename.h"
#include "baselib/cue/CUE_Flags.h"
#include "baselib/cue/CUE_Index.h"
#include "baselib/cue/CUE_String.h"
#include "baselib/cue/CUE_Time.h"
#include "tests/common/TestSupport.h"

using testsupport::U8;

TEST(CueTime, ParsesMinutesSecondsFrames) {
  struct Case {
    const char16_t* text;
    int frames;
  };
  // Seconds must stay below 60 and frames below 75, and all three parts are required, though one
  // digit each is enough: 0:01:05 is 75 + 5 = 80. The limit is the int range: 477218 * 4500 =
  // 2147481000 fits, but adding 59:74 gives 2147485499, above 2147483647.
  const Case cases[] = {
      {u"0:01:05", 80},
      {u"1:00:00", 4500},
      {u"00:00:00", 0},
      {u"100:00:00", 450000},
      {u"74:59:74", 74 * 4500 + 59 * 75 + 74},
      {u"1:60:00", -1},
      {u"1:00:75", -1},
      {u"-1:00:00", -1},
      {u"1:5", -1},
      {u"", -1},
      {u"a:00:00", -1},
      {u"1:2:3", 4500 + 150 + 3},
      // Minutes too large to hold as frames: unset, never a wrapped value.
      {u"477219:00:00", -1},
      {u"477218:59:74", -1},
      {u"999999999999:00:00", -1},
      {u"99999999999999999999:00:00", -1},  // past int64: the product must not overflow
      {u"9223372036854775807:59:74", -1},
      {u"477218:00:00", 477218 * 4500},
  };
  for (const Case& c : cases) {
    CUE_Time time;
    time.Parse(c.text);
    EXPECT_EQ(time.Frames, c.frames) << U8(c.text);
  }
}

TEST(CueTime, FormatsAndConvertsMilliseconds) {
  EXPECT_EQ(CUE_Time(80).Format(), u"00:01:05");
  EXPECT_EQ(CUE_Time(100 * 4500).Format(), u"100:00:00");
  EXPECT_EQ(CUE_Time().Format(), u"(null)");
  // Any negative count given here should end up as the one unset value, so code can test for -1.
  EXPECT_EQ(CUE_Time(-7).Frames, -1);

  struct Case {
    double ms;
    int frames;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Rounding is to the nearest frame: 6.66 ms is 0.4995 frames and gives 0, 6.67 ms is 0.50025 and
  // gives 1. NaN, infinities and huge values need a check before the cast, because converting an
  // out-of-range double to int is undefined in C++.
  const Case cases[] = {
      {1000, 75}, {6.66, 0}, {6.67, 1}, {-1, -1}, {0, 0}, {std::nan(""), -1}, {inf, -1}, {1e300, -1}, {-inf, -1},
  };
  for (const Case& c : cases) {
    CUE_Time time;
    time.SetMs(c.ms);
    EXPECT_EQ(time.Frames, c.frames) << c.ms;
  }
  EXPECT_EQ(CUE_Time::MsToFrames(-1), -1);
  EXPECT_EQ(CUE_Time::MsToFrames(std::nan("")), -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(CUE_Time(75).GetMs()), 1000.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(CUE_Time().GetMs()), -1.0);
  // Every frame survives the trip to milliseconds and back.
  for (int f : {1, 2, 37, 74, 4499, 337499, 2147483000})
    EXPECT_EQ(CUE_Time::MsToFrames(static_cast<double>(CUE_Time::FramesToMs(f))), f);
}

TEST(CueString, QuotesOnlyWhenNeededAndKeepsLinesWhole) {
  struct Case {
    const char16_t* value;
    const char16_t* text;
  };
  // Quotes go around a value with blanks, a leading semicolon or a leading quote, and inner quotes
  // are not escaped. CR and LF each turn into a space, so text inside a value cannot start a cue
  // command on a line of its own.
  const Case cases[] = {
      {u"Two words", u"\"Two words\""},
      {u"50%", u"50%"},
      {u"tab\there", u"\"tab\there\""},
      {u"12\" Mix", u"\"12\" Mix\""},
      {u";-)", u"\";-)\""},            // would read back as a comment
      {u"\"quoted\"", u"\"\"quoted\"\""},  // would lose its quotes
      {u"line\r\nTRACK 99 AUDIO", u"\"line  TRACK 99 AUDIO\""},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(CUE_String(c.value).ToText(0), c.text) << U8(c.value);
  // The argument is a nesting level of two spaces, not a count of spaces.
  EXPECT_EQ(CUE_String(u"x").ToText(2), u"    x");
  std::u16string nul(u"a_b");
  // The NUL is put in afterwards because building from a literal would stop at it. It is written
  // as a space, which then calls for quotes.
  nul[1] = u'\0';
  EXPECT_EQ(CUE_String(nul).ToText(0), u"\"a b\"");
}

TEST(CueString, AssignsComparesAndAppends) {
  CUE_String s;
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(s.Equals(u""));
  s = u"Title";
  s = s.GetValue();  // its own value
  EXPECT_EQ(s.GetValue(), u"Title");
  s.Append(u" (H)");
  EXPECT_TRUE(s.Equals(u"Title (H)"));
  EXPECT_TRUE(s != u"title (h)");
  CUE_String copy;
  copy = s;
  // Self-assignment must keep the text; clearing the target first would empty the source too.
  copy = copy;
  EXPECT_EQ(copy.GetValue(), u"Title (H)");
  copy.Clear();
  EXPECT_FALSE(copy.HasValue());
}

TEST(CueFilename, SplitsWindowsAndNativePaths) {
  struct Case {
    const char16_t* path;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* extension;
  };
  // The folder ends with the last backslash, slash or colon and keeps it. The extension follows
  // the last dot, without the dot; a bare trailing dot is dropped from Name but stays in Path.
  const Case cases[] = {
      {u"C:\\Music\\Album.wav", u"C:\\Music\\", u"Album.wav", u"wav"},
      {u"track.", u"", u"track", u""},
      {u"CD1\\01.wav", u"CD1\\", u"01.wav", u"wav"},
      {u"/home/me/Music/Album.flac", u"/home/me/Music/", u"Album.flac", u"flac"},
      {u"mixed/dir\\x.ape", u"mixed/dir\\", u"x.ape", u"ape"},
      {u"C:Album.wav", u"C:", u"Album.wav", u"wav"},
      {u"Album", u"", u"Album", u""},
      {u"dir\\", u"dir\\", u"", u""},
      {u"a.b.c", u"", u"a.b.c", u"c"},
  };
  for (const Case& c : cases) {
    CUE_Filename name(c.path);
    EXPECT_EQ(name.Path, c.path);
    EXPECT_EQ(name.Folder, c.folder) << U8(c.path);
    EXPECT_EQ(name.Name, c.name) << U8(c.path);
    EXPECT_EQ(name.Extension, c.extension) << U8(c.path);
  }
}

TEST(CueFilename, ChangesFolderAndExtension) {
  CUE_Filename name(u"C:\\Music\\Album.wav");
  // The dot is optional in the argument, and an empty extension removes the dot as well. Path and
  // Extension must change together.
  name.SetExtension(u"flac");
  EXPECT_EQ(name.Path, u"C:\\Music\\Album.flac");
  name.SetExtension(u".ape");
  EXPECT_EQ(name.Path, u"C:\\Music\\Album.ape");
  name.SetExtension(u"");
  EXPECT_EQ(name.Path, u"C:\\Music\\Album");
  EXPECT_EQ(name.Extension, u"");
  name.SetExtension(u"wv");
  EXPECT_EQ(name.Path, u"C:\\Music\\Album.wv");

  // A missing end separator is added in the style of the new folder: a slash here, a backslash for
  // D:\Rips.
  name.SetFolder(u"/srv/music");
  EXPECT_EQ(name.Folder, u"/srv/music/");
  EXPECT_EQ(name.Path, u"/srv/music/Album.wv");
  name.SetFolder(u"D:\\Rips");
  EXPECT_EQ(name.Path, u"D:\\Rips\\Album.wv");
  name.SetFolder(u"");
  EXPECT_EQ(name.Path, u"Album.wv");

  CUE_Filename empty;
  // With no folder and no name, no lone separator may appear, or HasPath would turn true.
  empty.SetFolder(u"");
  EXPECT_FALSE(empty.HasPath());
  empty = u"x y.wav";
  EXPECT_EQ(empty.ToText(1), u"  \"x y.wav\"");
  empty = empty;
  EXPECT_EQ(empty.Path, u"x y.wav");
  // File names compare without regard to case, unlike CUE_String above.
  EXPECT_TRUE(empty.Equals(u"X Y.WAV"));
  EXPECT_TRUE(empty != u"x_y.wav");
  empty.SetPath(u"");
  EXPECT_TRUE(empty.Name.empty());
}

TEST(CueFlags, ParsesAndFormatsInFixedOrder) {
  CUE_Flags flags;
  // Parse takes one flag per call, in any case, and adds it to those already set. An unknown or
  // empty word returns false and changes nothing, and the output order does not follow the parse
  // order: PRE came first here.
  EXPECT_TRUE(flags.Parse(u"pre"));
  EXPECT_TRUE(flags.Parse(u"DCP"));
  EXPECT_FALSE(flags.Parse(u"XYZ"));
  EXPECT_FALSE(flags.Parse(u""));
  EXPECT_EQ(flags.ToText(0), u"FLAGS DCP PRE");
  EXPECT_TRUE(flags.Equals(CUE_Flags(true, false, true, false)));
  EXPECT_TRUE(flags != CUE_Flags());
  CUE_Flags all;
  EXPECT_TRUE(all.Parse(u"4ch"));
  EXPECT_TRUE(all.Parse(u"Scms"));
  EXPECT_EQ(all.Format(), u"4CH SCMS");
  all.SetAll(true);
  EXPECT_EQ(all.Format(), u"DCP 4CH PRE SCMS");
  all.SetAll(false);
  EXPECT_EQ(all.Format(), u"");
  EXPECT_FALSE(all.AnySet());
}

TEST(CueIndex, ParsesNumbersAsTheRuntimeReadsThem) {
  struct Case {
    const char16_t* text;
    int number;
  };
  // Reading works like strtol: leading blanks and a plus sign are accepted and it stops at the
  // first other character, so 12abc gives 12. No digits, a negative or an overflow gives -1.
  const Case cases[] = {
      {u"00", 0}, {u"0", 0}, {u"1", 1}, {u"01", 1}, {u" 7", 7}, {u"12abc", 12}, {u"", -1}, {u"x", -1},
      {u"-3", -1}, {u"+2", 2}, {u"99999999999999999999", -1},
  };
  for (const Case& c : cases) {
    CUE_Index index(c.text, u"00:00:00");
    EXPECT_EQ(index.Number, c.number) << U8(c.text);
  }
  CUE_Index index(u"1", u"03:12:50");
  EXPECT_EQ(index.ToText(0), u"INDEX 01 03:12:50");
  EXPECT_EQ(CUE_Index(-5, 0).FormatNumber(), u"##");
  // A double is taken as milliseconds, so 1000.0 is 75 frames.
  EXPECT_EQ(CUE_Index(2, 1000.0).Time.Frames, 75);
  CUE_Index copy(&index);
  EXPECT_EQ(copy.Number, 1);
  EXPECT_EQ(copy.Time.Frames, index.Time.Frames);
  // The cast selects the pointer overload; a null source must give an unset index.
  EXPECT_EQ(CUE_Index(static_cast<const CUE_Index*>(nullptr)).Number, -1);
  copy.Reset();
  EXPECT_FALSE(copy.IsSet());
}
