// How a split names and tags each track: the masks with their placeholders, case modes and
// escaping, the names without a mask, the paths kept inside the output folder, unique
// names, and the tag values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/tags/ANY_Tags.h"
#include "sheetwork/split/OutputPath.h"
#include "sheetwork/split/SplitChoices.h"
#include "sheetwork/split/SplitJob.h"
#include "sheetwork/split/TrackNaming.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::U16;
using testsupport::U8;

// Mode 0 keeps the text, 1 capitalises each word and lowers the rest, 2 raises everything, 3
// lowers everything, and 4 raises only the first letter. A mode outside that list, here 9, leaves
// the text alone. Empty text comes back as a single blank, which the mask cases below depend on.
TEST(TrackNaming, CaseModes) {
  struct Case {
    const char16_t* Text;
    int Mode;
    bool Escape;
    const char16_t* Expected;
  };
  const std::vector<Case> cases = {
      {u"the BIG song", 0, false, u"the BIG song"},
      {u"the BIG song", 1, false, u"The Big Song"},
      {u"the BIG song", 2, false, u"THE BIG SONG"},
      {u"the BIG song", 3, false, u"the big song"},
      {u"the BIG song", 4, false, u"The big song"},
      {u"éTé à rome", 1, false, u"Été À Rome"},
      {u"", 2, false, u" "},
      {u"50% off", 0, true, u"50\uFFFF off"},
      {u"50% off", 0, false, u"50% off"},
      {u"odd", 9, false, u"odd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Text) + " mode " + std::to_string(c.Mode));
    EXPECT_EQ(ApplyCase(c.Text, c.Mode, c.Escape), c.Expected);
  }
  // Escaping swaps each percent sign for U+FFFF, so a percent inside a value cannot be taken for a
  // placeholder while the mask is expanded. The second call, with false, must restore the signs
  // exactly.
  std::u16string text = u"a%b%";
  EscapePercent(text, true);
  EXPECT_EQ(text, u"a\uFFFFb\uFFFF");
  EscapePercent(text, false);
  EXPECT_EQ(text, u"a%b%");
}

struct NamingCase {
  const char* Name;
  std::u16string Mask;  // empty: no mask
  std::u16string TrackTitle;
  std::u16string TrackPerformer;
  // Serves as the number of the sheet's single track and shows up padded to two digits, so 3
  // becomes "03" and, without a usable name, 6 becomes "Track_06".
  int Number;
  std::string Expected;  // below the output folder
  int CaseFile = 0;
  bool Underscore = false;
  std::u16string Year = u"";
  // The extension of this path ends up on the expected name, letter case included, so "/src/x.WAV"
  // gives "Song.WAV".
  std::u16string SourcePath = u"/src/disc.flac";
};

// One split job per case, asked for one track, as the splitter asks.
std::string NameOf(const NamingCase& c, const fs::path& out) {
  CUE_SheetParser sheet;
  sheet.Performer = u"The Band";
  sheet.Title = u"Disc";
  // The sheet holds one file with one track, so the indexes 0, 0 passed to OnTrackOutput below
  // reach this track whatever its number is.
  CUE_Track* track = sheet.AddFile(c.SourcePath, CUE_FT_Wave)->AddTrack(c.Number, CUE_TT_Audio);
  track->AddIndex(1, 0);
  track->Title = c.TrackTitle;
  track->Performer = c.TrackPerformer;
  SplitChoices choices;
  choices.UseMask = !c.Mask.empty();
  choices.MaskText = c.Mask;
  choices.CaseFile = c.CaseFile;
  choices.Underscore = c.Underscore;
  choices.Year = c.Year;
  choices.Comment = u"live";
  choices.Config.Values.M3U = choices.Config.Values.NewCue = false;
  // The 10 is the track count that %N prints, as in "03 of 10"; it is independent of the single
  // track in the sheet.
  SplitJob job(sheet, u"/src/disc.cue", {1, 1}, 10, choices);
  // Prepare receives the folder without a trailing separator and has to run before the track is
  // requested.
  EXPECT_TRUE(job.Prepare(U16(out.string())));
  const std::optional<Audio_TrackRequest> request = job.OnTrackOutput(sheet, *sheet.GetFile(0), 0, 0, ANY_Tags());
  // The bracketed results match no expected name, so a refusal or an escape from the folder fails
  // the comparison with a readable reason.
  if (!request) return "(refused)";
  // The slash belongs to the prefix: without it, a path in "out10" would pass as lying inside
  // "out1".
  const std::string prefix = out.string() + "/";
  const std::string full = U8(request->Path);
  return full.rfind(prefix, 0) == 0 ? full.substr(prefix.size()) : "(outside) " + full;
}

TEST(TrackNaming, NamesTable) {
  // An empty value expands to one blank, and blanks at either end of the name are trimmed:
  // "%n%y%t" without a year gives "01 Song", while "%y%n" gives "01". A slash separates folders
  // only when the mask contains it; in a value it becomes "-", whereas a backslash in a value does
  // make a folder. Case mode 2 leaves the extension alone under a mask, but raises it in the name
  // built without one.
  const std::vector<NamingCase> cases = {
      {"the default mask", u"(%n) [%a] %t", u"Song", u"Band", 3, "(03) [Band] Song.flac"},
      {"a percent inside a value", u"(%n) %t", u"50%c", u"Band", 3, "(03) 50%c.flac"},
      {"disc placeholders and the count", u"%A - %T - %n of %N", u"Song", u"Band", 3,
       "The Band - Disc - 03 of 10.flac"},
      {"comment and year", u"%n %c %y", u"Song", u"Band", 1, "01 live 1999.flac", 0, false, u"1999"},
      {"an empty year trimmed at the end", u"%n %t %y", u"Song", u"Band", 1, "01 Song.flac"},
      {"an empty year at the start trimmed", u"%y%n", u"Song", u"Band", 1, "01.flac"},
      {"an empty year inside stays a blank", u"%n%y%t", u"Song", u"Band", 1, "01 Song.flac"},
      {"sub-folders from the mask", u"%A\\%T\\%n", u"Song", u"Band", 4, "The Band/Disc/04.flac"},
      {"sub-folders written with slashes", u"%A/%n", u"Song", u"Band", 4, "The Band/04.flac"},
      {"characters a name cannot hold", u"%t", u"a:b?c*\"<>|", u"Band", 1, "a-b-c-----.flac"},
      {"a slash in a value", u"%a - %t", u"Song", u"AC/DC", 1, "AC-DC - Song.flac"},
      {"a backslash in a value makes a folder", u"%t", u"Live\\Encore", u"Band", 1, "Live/Encore.flac"},
      {"a backslash without a mask", u"", u"Live\\Encore", u"Band", 1, "Track_01.flac"},
      {"without a mask, upper case", u"", u"Song", u"Band", 7, "TRACK_07.APE", 2, false, u"", u"/src/live.ape"},
      {"without a mask, words", u"", u"Song", u"Band", 7, "Track_07.ape", 1, false, u"", u"/src/live.ape"},
      {"case of values only", u"%n %t", u"my SONG", u"Band", 2, "02 MY SONG.flac", 2},
      {"blanks as underscores", u"(%n) %t", u"My Song", u"Band", 2, "(02)_My_Song.flac", 0, true},
      {"dot-dot cannot climb", u"%t", u"..\\..\\etc\\passwd", u"Band", 5, "etc/passwd.flac"},
      {"a dot-dot name falls back", u"%t", u"..", u"Band", 5, "Track_05.flac"},
      {"a mask of dots", u"..\\%t", u"Song", u"Band", 5, "Song.flac"},
      {"an empty expansion", u"%t", u"", u"Band", 6, "Track_06.flac"},
      {"a blank expansion", u"%t %a", u"", u"", 6, "Track_06.flac"},
      {"an empty name under folders", u"%A\\%t", u"", u"Band", 6, "The Band/Track_06.flac"},
      {"control characters", u"%t",
       u"a\tb\x01"
       u"c",
       u"Band", 1, "a-b-c.flac"},
      {"the extension of the track's FILE", u"%t", u"Song", u"Band", 1, "Song.WAV", 0, false, u"", u"/src/x.WAV"},
  };
  testsupport::TempDir dir;
  int n = 0;
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own folder, so cases expecting the same name, such as the two that give
    // "Track_06.flac", cannot affect each other.
    const fs::path out = dir / ("out" + std::to_string(n++));
    EXPECT_EQ(NameOf(c, out), c.Expected);
  }
}

TEST(TrackNaming, DiscMasks) {
  CUE_Sheet sheet;
  sheet.Performer = u"Band";
  sheet.Title = u"50% Live";
  SplitChoices choices;
  choices.Genre = u"Rock";
  // The title carries its own percent sign followed by a blank, which must survive expansion as
  // plain text.
  EXPECT_EQ(ExpandDiscMask(u"[%A] %T", sheet, 3, choices), u"[Band] 50% Live");
  // Track placeholders mean nothing in a disc mask.
  EXPECT_EQ(ExpandDiscMask(u"%A %g %N %n %t", sheet, 3, choices), u"Band Rock 03 %n %t");
  choices.CaseFile = 2;
  // Underscores replace the blanks of the mask as well as those of the values: the one between "]"
  // and "%T" changes too.
  choices.Underscore = true;
  EXPECT_EQ(ExpandDiscMask(u"[%A] %T", sheet, 3, choices), u"[BAND]_50%_LIVE");
}

TEST(OutputPath, StaysInsideTheFolder) {
  struct Case {
    const char16_t* Name;
    const char* Expected;  // empty: refused
  };
  // Dot-dot parts are dropped, not resolved: "a/../../b" keeps "a" and becomes "a/b". Empty parts
  // vanish too, but a trailing separator leaves an empty last name, which takes the fallback "F".
  // The reserved prefix is matched without regard to letter case and only at the very start of a
  // part, so a leading blank or an "a" before it avoids the added underscore.
  const std::vector<Case> cases = {
      {u"a\\b\\c", "/out/a/b/c.x"}, {u"a/../../b", "/out/a/b.x"}, {u"\\\\a\\\\", "/out/a/F.x"}, {u".", "/out/F.x"},
      {u"./a", "/out/a.x"},         {u"a\nb", "/out/a-b.x"},      {u"...", "/out/....x"},       {u"", "/out/F.x"},
      // Never one of the split's own temporary names, which a later split would remove.
      {u".korvalin-part-0123456789abcdef.tmp\\01 A", "/out/_.korvalin-part-0123456789abcdef.tmp/01 A.x"},
      {u"a\\.KORVALIN-0123456789abcdef.tmp", "/out/a/_.KORVALIN-0123456789abcdef.tmp.x"},
      {u".korvalin-owner", "/out/_.korvalin-owner.x"},
      {u" .korvalin-x\\a.korvalin-", "/out/ .korvalin-x/a.korvalin-.x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Name));
    const auto path = OutputPathInside(u"/out/", c.Name, u".x", u"F");
    // The path is dereferenced next, so a missing value has to end the test here.
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(U8(*path), c.Expected);
  }
  // With an empty fallback nothing is left to name the file, so the call returns no path; an empty
  // output folder is refused as well.
  EXPECT_FALSE(OutputPathInside(u"/out/", u"..", u"", u"").has_value());
  EXPECT_FALSE(OutputPathInside(u"", u"a", u".x", u"F").has_value());
  // The second argument is the folder to start from. Only "/out/" is shared, so one "../" leaves
  // "M" before "A/T" is entered.
  EXPECT_EQ(RelativeOutputPath(u"/out/A/T/01.flac", u"/out/M/"), u"../A/T/01.flac");
  EXPECT_EQ(RelativeOutputPath(u"/out/01.flac", u"/out/"), u"01.flac");
}

// Names too long for the file system are cut at a character boundary before their
// extension (leaving room for a " (n)"); controls that reorder text become "-".
TEST(OutputPath, LongNamesAndReorderingControls) {
  struct Case {
    const char* Name;
    std::u16string Text;
    std::u16string Extension;
  };
  std::u16string threeByte;
  for (int i = 0; i < 100; ++i) threeByte += u'\u266B';  // 300 bytes of a three-byte character
  // The leading one-byte letter shifts the four-byte characters off multiples of four, so a cut
  // made at such a multiple would split one.
  std::u16string fourByte = u"a";
  for (int i = 0; i < 80; ++i) fourByte += u"\U0001F3B5";  // 321 bytes of surrogate pairs
  // The last entry passes no extension because ".wav" is already part of its text; the cut must
  // still keep that ending.
  const std::vector<Case> cases = {
      {"three-byte title", threeByte, u".flac"},
      {"four-byte title", fourByte, u".wav"},
      {"folder too", threeByte + u"\\" + threeByte, u".mp3"},
      {"numbered name", u"Track_01" + std::u16string(300, u'x') + u".wav", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = OutputPathInside(u"/out/", c.Text, c.Extension, u"F");
    ASSERT_TRUE(path.has_value());
    const std::string text = U8(*path);
    const fs::path native(text);
    // The limit is 239 bytes. With ".flac" taking 5, 234 remain, which is exactly 78 three-byte
    // characters. The lower bound of 200 catches a cut that removes far too much.
    EXPECT_LE(native.filename().string().size(), 255u - 16u);
    EXPECT_GT(native.filename().string().size(), 200u);
    for (const auto& part : native) EXPECT_LE(part.string().size(), 255u);
    EXPECT_EQ(native.extension().string(), c.Extension.empty() ? ".wav" : U8(c.Extension));
    // A whole character is cut or kept: the text converts back unchanged.
    EXPECT_EQ(U16(text), *path);
  }
  // Each of the four controls turns into its own "-" and is not simply removed, so the letters
  // around it stay separated.
  const auto bidi = OutputPathInside(u"/out/", u"a\u202Egnp\u2066b\u2069c\u202Ad", u".exe", u"F");
  ASSERT_TRUE(bidi.has_value());
  EXPECT_EQ(U8(*bidi), "/out/a-gnp-b-c-d.exe");
}

TEST(OutputPath, OutputFolderRules) {
  testsupport::TempDir dir;
  // Only "a/b" is created. The sheet folder is not, so the checks that expect it back show that it
  // is returned without having to exist.
  fs::create_directories(dir / "a/b");
  const std::string root = dir.path().string();
  const std::u16string sheetFolder = U16(root + "/sheet/");
  EXPECT_EQ(U8(ExistingOutputFolder(U16(root + "/a/b/"), sheetFolder)), root + "/a/b/");
  // Missing folders are stripped from the end until an existing one remains, here two levels up.
  // When nothing but the root would be left, as with "/nothing-here-at-all/x/", the sheet's folder
  // is used instead.
  EXPECT_EQ(U8(ExistingOutputFolder(U16(root + "/a/b/c/d/"), sheetFolder)), root + "/a/b/");
  EXPECT_EQ(U8(ExistingOutputFolder(U16(root + "/a/gone"), sheetFolder)), root + "/a/");
  EXPECT_EQ(ExistingOutputFolder(u"", sheetFolder), sheetFolder);
  EXPECT_EQ(ExistingOutputFolder(u"/nothing-here-at-all/x/", sheetFolder), sheetFolder);
  EXPECT_EQ(ExistingOutputFolder(u"relative", sheetFolder), sheetFolder);
  // Surrounding blanks are trimmed and the closing separator is added, but the path is not
  // shortened to an existing parent as above.
  EXPECT_EQ(FixedOutputFolder(u"  /music/out  ", sheetFolder), u"/music/out/");
  EXPECT_EQ(FixedOutputFolder(u"/music/out/", sheetFolder), u"/music/out/");
  // A folder of one character gets its separator too.
  EXPECT_EQ(FixedOutputFolder(u"o", sheetFolder), u"o/");
  EXPECT_EQ(FixedOutputFolder(u"   ", sheetFolder), sheetFolder);
}

}  // namespace
