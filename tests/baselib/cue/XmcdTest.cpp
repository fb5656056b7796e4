/*
 * Reads xmcd disc descriptions, turns them into cue sheets and checks both steps. An XMCD2CUE is
 * built from a path and reads the track offsets, disc length and key=value lines; Valid says
 * whether they describe a disc, and ToCue then fills a sheet, or returns false when they do not.
 * Offsets are CD frames counted from the start of the disc, so the sheet's times are each offset
 * less the first one. Most inputs are short texts written to a temporary directory, and one is a
 * stored fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/cue/XMCD2CUE.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using testsupport::TestDataDir;
using testsupport::U16;
using testsupport::U8;
using testsupport::WriteText;

namespace {

// The freedb disc id: digit sums of the track start seconds, the playing time and the
// track count.
unsigned FreedbDiscId(const std::vector<int>& offsets, int discLengthSeconds) {
  // Sums the decimal digits, so 244 gives 2 + 4 + 4 = 10; zero gives 0.
  auto digitSum = [](int n) {
    int sum = 0;
    for (; n > 0; n /= 10) sum += n % 10;
    return sum;
  };
  unsigned n = 0;
  // Whole seconds are used and the rest is dropped: offset 18370 is 244 seconds.
  for (int offset : offsets) n += digitSum(offset / 75);
  // Playing time excludes what lies before the first track. For the fixture it is 3187 - 150 / 75
  // = 3185, hex 0c71, the middle four digits of its id b10c710c.
  const unsigned t = static_cast<unsigned>(discLengthSeconds - offsets.front() / 75);
  // The digit sum is reduced modulo 255 to fit the top byte and the track count takes the lowest,
  // so 12 tracks end the id in 0c.
  return ((n % 0xff) << 24) | (t << 8) | static_cast<unsigned>(offsets.size());
}

std::u16string FixturePath(const char* name) { return U16((TestDataDir() / "xmcd" / name).string()); }

// Every call writes the same file name, so a directory holds one description at a time and a later
// call replaces the earlier text.
XMCD2CUE ReadText(const TempDir& dir, const std::string& text) {
  WriteText(dir / "disc.xmcd", text);
  return XMCD2CUE(dir.u16("disc.xmcd"));
}

// Three tracks. 150 frames is the 2-second lead-in, the lowest offset a first track may have. It
// is a std::string so that a literal can be joined to it with +.
const std::string Offsets3 = "# Track frame offsets:\n#\t150\n#\t20000\n#\t40000\n";

}  // namespace

TEST(Xmcd, RealDescriptionBecomesASheet) {
  XMCD2CUE xmcd(FixturePath("hidden-rooms.xmcd"));
  ASSERT_TRUE(xmcd.Valid);
  EXPECT_EQ(xmcd.TrackCount, 12);
  EXPECT_EQ(xmcd.DiscLength, 3187);

  // The id computed from the offsets and length is the one the database stored.
  int discId = -1;
  // Keys and Values are parallel lists. The id is above the largest int, but the casts to int here
  // and back to unsigned below keep its bits; if the key were absent, the -1 would not match the
  // computed id.
  for (int i = 0; i < xmcd.Keys.Count(); ++i)
    if (xmcd.Keys.Lines[i] == u"DISCID") discId = static_cast<int>(std::stoul(U8(xmcd.Values.Lines[i]), nullptr, 16));
  EXPECT_EQ(static_cast<unsigned>(discId), FreedbDiscId(xmcd.Offsets, xmcd.DiscLength));

  CUE_SheetParser sheet;
  ASSERT_TRUE(xmcd.ToCue(&sheet, u"/music/Hidden Rooms.wav"));
  EXPECT_EQ(sheet.Source.Path, FixturePath("hidden-rooms.xmcd"));
  ASSERT_EQ(sheet.GetTrackCount(), 12);
  EXPECT_EQ(sheet.Performer.GetValue(), u"The Example Band");
  EXPECT_EQ(sheet.Title.GetValue(), u"Hidden Rooms");
  EXPECT_EQ(sheet.GetTrack(0)->GetIndex(0)->Time.Frames, 0);
  // The sheet counts from the first track's start, so its offset of 150 is taken off each one and
  // track 1 lands at 0.
  EXPECT_EQ(sheet.GetTrack(1)->GetIndex(0)->Time.Frames, 18370 - 150);
  // A track title without " / " is the title alone.
  EXPECT_EQ(sheet.GetTrack(1)->Title.GetValue(), u"Twelve");
  EXPECT_TRUE(sheet.GetTrack(1)->Performer.IsEmpty());
  EXPECT_EQ(sheet.GetTrack(4)->Performer.GetValue(), u"Guest Singer");
  EXPECT_EQ(sheet.GetTrack(4)->Title.GetValue(), u"Duet");
  EXPECT_EQ(sheet.GetTrack(8)->Title.GetValue(), u"Café Nights");  // code page 1252
  // Repeated keys continue the value.
  EXPECT_EQ(sheet.GetTrack(10)->Title.GetValue(), u"The Very Long Title That Was Split Across Two Lines");
  const std::u16string head =
      u"REM *\n"
      u"REM  DISC ID = 'b10c710c'\n"
      u"REM  DISC YEAR = '1994'\n"
      u"REM  DISC GENRE = 'Progressive Rock'\n"
      u"REM  EXTENDED DATA = 'Recorded 1993 at 100% volume. Remastered in 2004.'\n"
      u"REM *\n"
      u"TITLE \"Hidden Rooms\"\n"
      u"PERFORMER \"The Example Band\"\n"
      u"FILE \"Hidden Rooms.wav\" WAVE\n";
  // Only the start of the text is compared; the tracks are checked field by field.
  EXPECT_EQ(sheet.ToText(0).substr(0, head.size()), head);
  ASSERT_EQ(sheet.GetTrack(0)->Rem.Count(), 1);
  EXPECT_EQ(*sheet.GetTrack(0)->Rem.GetLine(0), u" EXTENDED DATA = 'Hidden track inside'");
  EXPECT_EQ(sheet.GetTrack(1)->Rem.Count(), 0);  // empty EXTT1
  EXPECT_EQ(sheet.GetTrack(4)->Rem.Count(), 1);
  EXPECT_EQ(sheet.GetFile(0)->Name.Name, u"Hidden Rooms.wav");
  EXPECT_EQ(sheet.GetFile(0)->Type, CUE_FT_Wave);
}

TEST(Xmcd, ValidityTable) {
  struct Case {
    const char* what;
    std::string text;
    bool valid;
    int tracks;
    int length;
  };
  // The offsets and the length may come in either order, with blank lines between, but the first
  // filled line must be the xmcd comment. Offsets must start at 150 or later and rise strictly, so
  // 149, a repeated 150 and a fall from 30000 to 20000 are each refused.
  const Case cases[] = {
      {"minimal", "# xmcd\n" + Offsets3 + "#\n# Disc length: 600 seconds\n", true, 3, 600},
      {"tab and colon separators", "#\txmcd\n#\tTrack frame offsets:\n#\t150\n#\tDisc length:\t600\n", true, 1, 600},
      {"comma separator", "# xmcd\n#,Track frame offsets:\n# 150\n#,Disc length: 61 seconds\n", true, 1, 61},
      {"length right after the offsets", "# xmcd\n" + Offsets3 + "# Disc length: 600 seconds\n", true, 3, 600},
      {"blank lines anywhere", "\n\n# xmcd\n\n" + Offsets3 + "\n# Disc length: 600\n", true, 3, 600},
      {"length before offsets", "# xmcd\n# Disc length: 600 seconds\n" + Offsets3, true, 3, 600},
      {"no blank after the hash", "#xmcd\n" + Offsets3 + "# Disc length: 600\n", true, 3, 600},
      {"data line first", "DTITLE=x\n# xmcd\n" + Offsets3 + "# Disc length: 600\n", false, 0, 0},
      {"first comment not xmcd", "# cddb\n# xmcd\n" + Offsets3 + "# Disc length: 600\n", false, 0, 0},
      {"signature must be the whole word", "# xmcdx\n" + Offsets3 + "# Disc length: 600\n", false, 0, 0},
      {"missing disc length", "# xmcd\n" + Offsets3 + "DTITLE=a / b\n", false, 3, 0},
      {"zero disc length", "# xmcd\n" + Offsets3 + "# Disc length: 0 seconds\n", false, 3, 0},
      {"missing offsets", "# xmcd\n# Disc length: 600\n", false, 0, 600},
      {"label without offsets", "# xmcd\n# Track frame offsets:\n# Disc length: 600\n", false, 0, 600},
      {"offset inside the lead-in", "# xmcd\n# Track frame offsets:\n# 149\n# 20000\n# Disc length: 600\n", false, 0, 0},
      {"offsets not increasing", "# xmcd\n# Track frame offsets:\n# 150\n# 30000\n# 20000\n# Disc length: 600\n", false, 0, 0},
      {"equal offsets", "# xmcd\n# Track frame offsets:\n# 150\n# 150\n# Disc length: 600\n", false, 0, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    XMCD2CUE xmcd = ReadText(dir, c.text);
    EXPECT_EQ(xmcd.Valid, c.valid) << c.what;
    // A 0 in an invalid row means the value is not checked, since reading may have stopped
    // anywhere. A non-zero count or length is still compared, as for the row that has three
    // offsets but no length.
    if (c.valid || c.tracks) {
      EXPECT_EQ(xmcd.TrackCount, c.tracks) << c.what;
    }
    if (c.valid || c.length) {
      EXPECT_EQ(xmcd.DiscLength, c.length) << c.what;
    }
    CUE_SheetParser sheet;
    EXPECT_EQ(xmcd.ToCue(&sheet, u"a.wav"), c.valid) << c.what;
  }
}

TEST(Xmcd, AtMostNinetyNineTracks) {
  TempDir dir;
  // The length is large enough for every count used: even with 300 tracks the last offset is
  // 299150 frames, about 3989 seconds. Only the number of tracks can therefore make a disc
  // invalid.
  auto disc = [](int tracks) {
    std::string text = "# xmcd\n# Track frame offsets:\n";
    for (int i = 0; i < tracks; ++i) text += "#\t" + std::to_string(150 + i * 1000) + "\n";
    return text + "# Disc length: 4000 seconds\n";
  };
  XMCD2CUE full = ReadText(dir, disc(99));
  EXPECT_TRUE(full.Valid);
  EXPECT_EQ(full.TrackCount, 99);
  XMCD2CUE over = ReadText(dir, disc(100));
  EXPECT_FALSE(over.Valid);
  XMCD2CUE huge = ReadText(dir, disc(300));
  EXPECT_FALSE(huge.Valid);
}

TEST(Xmcd, KeysAndValues) {
  TempDir dir;
  // Track keys count from 0, so with three offsets only 0 to 2 are in range and TTITLE2 names the
  // third track. Keys with a higher or unreadable number, the line without an equals sign and the
  // unknown key leave no trace in the sheet. The percent signs check that values are not used as
  // format strings.
  XMCD2CUE xmcd = ReadText(dir, "# xmcd\n" + Offsets3 +
                                    "# Disc length: 600\n"
                                    "DTITLE=Album Only\n"
                                    "DGENRE=\n"
                                    "DYEAR=\n"
                                    "TTITLE2=Third 100% %s %n\n"
                                    "TTITLE99=Ignored\n"
                                    "TTITLEx=Ignored too\n"
                                    "EXTT7=Out of range\n"
                                    "EXTTabc=Unreadable\n"
                                    "no equals sign here\n"
                                    "TTITLE0=Band A / Part / One\n"
                                    "ttitle1=lower-case key\n"
                                    "PLAYORDER=3,1,2\n"
                                    "UNKNOWN=x\n");
  ASSERT_TRUE(xmcd.Valid);
  CUE_SheetParser sheet;
  ASSERT_TRUE(xmcd.ToCue(&sheet, u"C:\\Rips\\disc.wav"));
  // A disc title without " / " serves as both performer and title, unlike a track title, which
  // then has no performer.
  EXPECT_EQ(sheet.Performer.GetValue(), u"Album Only");
  EXPECT_EQ(sheet.Title.GetValue(), u"Album Only");
  EXPECT_EQ(sheet.GetTrack(2)->Title.GetValue(), u"Third 100% %s %n");
  EXPECT_EQ(sheet.GetTrack(0)->Performer.GetValue(), u"Band A");
  // The text is split at the first " / " only, so later ones stay in the title.
  EXPECT_EQ(sheet.GetTrack(0)->Title.GetValue(), u"Part / One");
  EXPECT_EQ(sheet.GetTrack(1)->Title.GetValue(), u"lower-case key");
  // Empty DGENRE and DYEAR give no REM line. Offset 20000 less 150 is 19850 frames, or 264 seconds
  // and 50 frames, written 04:24:50; 40000 gives 39850 and so 08:51:25.
  EXPECT_EQ(sheet.ToText(0),
            u"REM *\n"
            u"REM  PLAYORDER = '3,1,2'\n"
            u"REM *\n"
            u"TITLE \"Album Only\"\n"
            u"PERFORMER \"Album Only\"\n"
            u"FILE disc.wav WAVE\n"
            u"  TRACK 01 AUDIO\n"
            u"    TITLE \"Part / One\"\n"
            u"    PERFORMER \"Band A\"\n"
            u"    INDEX 01 00:00:00\n"
            u"  TRACK 02 AUDIO\n"
            u"    TITLE \"lower-case key\"\n"
            u"    INDEX 01 04:24:50\n"
            u"  TRACK 03 AUDIO\n"
            u"    TITLE \"Third 100% %s %n\"\n"
            u"    INDEX 01 08:51:25\n");
}

TEST(Xmcd, UnreadableOrUtf8Files) {
  EXPECT_FALSE(XMCD2CUE(u"").Valid);
  TempDir dir;
  EXPECT_FALSE(XMCD2CUE(dir.u16("missing.xmcd")).Valid);
  // Valid UTF-8 is honoured; other bytes are code page 1252.
  XMCD2CUE utf8 = ReadText(dir, "# xmcd\n" + Offsets3 + "# Disc length: 600\nDTITLE=Zoë / Café\n");
  CUE_SheetParser sheet;
  ASSERT_TRUE(utf8.ToCue(&sheet, u"a.wav"));
  EXPECT_EQ(sheet.Title.GetValue(), u"Café");
  // A lone EB or E9 byte is not valid UTF-8, so this text falls back to code page 1252, where they
  // are the same two letters as above.
  XMCD2CUE ansi = ReadText(dir, "# xmcd\n" + Offsets3 + "# Disc length: 600\nDTITLE=Zo\xEB / Caf\xE9\n");
  // Filling the sheet already used for the UTF-8 text: tracks left from that call would make the
  // count 6 instead of 3.
  ASSERT_TRUE(ansi.ToCue(&sheet, u"a.wav"));
  EXPECT_EQ(sheet.Performer.GetValue(), u"Zoë");
  EXPECT_EQ(sheet.GetTrackCount(), 3);  // the sheet was emptied first
}
