// Outputs never replace an audio file of the sheet or the sheet itself, two tracks of one
// split never share a path, and NoOverwrite keeps every existing file; the tag values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/cue/CUE_Sheet.h"
#include "baselib/tags/ANY_Tags.h"
#include "sheetwork/split/OutputNameGuard.h"
#include "sheetwork/split/SplitChoices.h"
#include "sheetwork/split/TrackTagging.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::U16;
using testsupport::U8;

// Names are claimed in order from one guard, and each claim depends on the protected files, the
// earlier claims and what is on disk, so the order of the calls below matters.
TEST(OutputNameGuard, ProtectedFilesAndEarlierOutputsGetUniqueNames) {
  testsupport::TempDir dir;
  testsupport::WriteText(dir / "album.wav", "source");
  testsupport::WriteText(dir / "album.cue", "sheet");
  testsupport::WriteText(dir / "old.wav", "old");
  // The link resolves to the protected album.wav, so a guard that followed links would refuse
  // link.wav in both passes.
  fs::create_symlink(dir / "album.wav", dir / "link.wav");
  const auto at = [&](const std::string& name) { return U16((dir / name).string()); };

  // Both passes share the directory and expect the same t.wav names, which holds only because
  // claiming a name leaves no file behind.
  for (bool noOverwrite : {false, true}) {
    SCOPED_TRACE(noOverwrite ? "NoOverwrite" : "overwrite");
    // A new guard for each pass, since the claims of the first would otherwise push t.wav on to a
    // higher number.
    OutputNameGuard guard;
    guard.Protect(at("album.wav"));
    guard.Protect(at("album.cue"));
    guard.Protect(at("missing.wav"));  // names nothing: protects nothing
    // A source FILE and the sheet are never replaced. A link to the source is replaced
    // (unless NoOverwrite keeps it), never written through: the source is not at stake.
    EXPECT_EQ(U8(guard.Claim(at("album.wav"), noOverwrite)), (dir / "album (1).wav").string());
    EXPECT_EQ(U8(guard.Claim(at("album.cue"), noOverwrite)), (dir / "album (1).cue").string());
    EXPECT_EQ(U8(guard.Claim(at("link.wav"), noOverwrite)), (dir / (noOverwrite ? "link (1).wav" : "link.wav")).string());
    // Another output of this split already has the name.
    EXPECT_EQ(U8(guard.Claim(at("t.wav"), noOverwrite)), (dir / "t.wav").string());
    // No t.wav exists on disk, so this number comes from the remembered claim alone. The numbered
    // names are remembered too: the third claim finds t.wav and t (1).wav taken and gets t
    // (2).wav.
    EXPECT_EQ(U8(guard.Claim(at("t.wav"), noOverwrite)), (dir / "t (1).wav").string());
    EXPECT_EQ(U8(guard.Claim(at("t.wav"), noOverwrite)), (dir / "t (2).wav").string());
    // An existing file that is none of those: kept only with NoOverwrite.
    EXPECT_EQ(U8(guard.Claim(at("old.wav"), noOverwrite)), (dir / (noOverwrite ? "old (1).wav" : "old.wav")).string());
  }
}

// The rows are filled by position and most members are strings, so a member moved here without
// moving it in every row still compiles and checks the wrong values.
struct TagCase {
  const char* Name;
  std::u16string TrackTitle, TrackPerformer, DiscTitle, DiscPerformer;
  // 0 keeps the text as it is, 1 starts each word with a capital and lowers the rest ("LIVE take"
  // gives "Live Take"), 2 makes it all upper case.
  int CaseTags;
  std::u16string Year, Genre, Comment;
  // Expected.
  std::u16string Title, Artist, Album, ExpectedGenre, ExpectedComment;
  // -1 means no year. The typed year must be a number as a whole, so "x", "-4" and "12a" all give
  // -1, whereas the sheet's DATE counts by its leading digits: "1987-05" gives 1987.
  int ExpectedYear;
  // Last and with a default, so that rows without REM lines can leave it out.
  std::vector<std::u16string> Rem = {};  // the sheet's REM lines
};

// For each text the track's own value comes first, then the disc's, then nothing. The typed year
// and genre come before the sheet's REM lines, which are used only where the typed field is empty.
TEST(TrackTagging, TagTable) {
  const std::vector<TagCase> cases = {
      {"track values", u"Song", u"Band", u"Disc", u"Disc Band", 0, u"1999", u"Rock", u"live", u"Song", u"Band", u"Disc",
       u"Rock", u"live", 1999},
      {"the disc's values for a track without", u"", u"", u"Disc", u"Disc Band", 0, u"", u"", u"", u"Disc",
       u"Disc Band", u"Disc", u"", u"", -1},
      {"nothing anywhere removes the source's values", u"", u"", u"", u"", 0, u"x", u"", u"", u"", u"", u"", u"", u"",
       -1},
      {"blank fields are no fields", u"Song", u"Band", u"Disc", u"", 0, u" ", u"  ", u" ", u"Song", u"Band", u"Disc",
       u"", u"", -1},
      {"the sheet's REM GENRE and DATE fill empty fields", u"Song", u"Band", u"Disc", u"", 0, u"", u"", u"", u"Song",
       u"Band", u"Disc", u"Jazz Fusion", u"", 1987, {u"DISCID 12345", u"GENRE \"Jazz Fusion\"", u"DATE 1987-05"}},
      {"the window's fields win over the sheet's", u"Song", u"Band", u"Disc", u"", 0, u"2001", u"Rock", u"", u"Song",
       u"Band", u"Disc", u"Rock", u"", 2001, {u"GENRE Jazz", u"DATE 1987"}},
      {"case of every text", u"my song", u"the band", u"a disc", u"", 1, u"2001", u"hard rock", u"LIVE take",
       u"My Song", u"The Band", u"A Disc", u"Hard Rock", u"Live Take", 2001},
      {"upper case", u"Song", u"Band", u"Disc", u"", 2, u"-4", u"pop", u"c", u"SONG", u"BAND", u"DISC", u"POP", u"C",
       -1},
      {"a percent stays", u"100%", u"Band", u"Disc", u"", 0, u"12a", u"", u"50%c", u"100%", u"Band", u"Disc", u"",
       u"50%c", -1},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.Name);
    CUE_Sheet sheet;
    sheet.Title = c.DiscTitle;
    sheet.Performer = c.DiscPerformer;
    for (const std::u16string& line : c.Rem) sheet.Rem.Add(line);
    CUE_Track track(7, CUE_TT_Audio);
    track.Title = c.TrackTitle;
    track.Performer = c.TrackPerformer;
    SplitChoices choices;
    choices.CaseTags = c.CaseTags;
    choices.Year = c.Year;
    choices.Genre = c.Genre;
    choices.Comment = c.Comment;
    ANY_Tags tags;  // as the splitter fills it from the source
    // These values are set beforehand so that a field left untouched would show up as "Source
    // ...". Title, artist and album must be overwritten even when the new value is empty, as in
    // the third row; the encoder must survive.
    tags.Title = u"Source title";
    tags.Artist = u"Source artist";
    tags.Album = u"Source album";
    tags.Encoder = u"Source encoder";
    FillTrackTags(tags, choices, sheet, track);
    EXPECT_EQ(U8(tags.Title), U8(c.Title));
    EXPECT_EQ(U8(tags.Artist), U8(c.Artist));
    EXPECT_EQ(U8(tags.Album), U8(c.Album));
    EXPECT_EQ(U8(tags.Genre), U8(c.ExpectedGenre));
    EXPECT_EQ(U8(tags.Comment), U8(c.ExpectedComment));
    EXPECT_EQ(tags.Year, c.ExpectedYear);
    EXPECT_EQ(tags.Track, 7);
    EXPECT_EQ(U8(tags.Encoder), "Source encoder");
  }
}

// Neighbouring settings get opposite values, so a flag copied from the setting next to it fails
// the test.
TEST(TrackTagging, KindsFromTheConfiguration) {
  CUE_Sheet sheet;
  CUE_Track track(0, CUE_TT_Audio);
  SplitChoices choices;
  choices.Config.Values.TagUnicode = false;
  choices.Config.Values.TagID3v1 = true;
  choices.Config.Values.TagID3v2 = false;
  choices.Config.Values.TagFlac = true;
  choices.Config.Values.TagApe = false;
  choices.Config.Values.TagWma = true;
  ANY_Tags tags;
  FillTrackTags(tags, choices, sheet, track);
  // The flags are listed in the order they were set above, as numbers in one vector, so a failure
  // prints all six together.
  EXPECT_EQ(
      std::vector<int>({tags.Unicode, tags.WriteID3v1, tags.WriteID3v2, tags.WriteFlac, tags.WriteApe, tags.WriteWma}),
      std::vector<int>({0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(tags.Track, 0);  // an unset number
}

}  // namespace
