/*
 * Builds cue sheets in memory and checks the model against expected times, text and structure. A
 * sheet holds files, a file holds its length and tracks, and a track holds indexes. Positions go
 * in as CD frames, 75 to a second, and come back as milliseconds from the GetTrack calls or as
 * minutes, seconds and frames from ToText. A track's times can depend on the next track, the next
 * file and the length of its own file, so lengths are set before times are asked for. A time that
 * cannot be worked out is -1.
 */
#include <gtest/gtest.h>

#include "baselib/cue/CUE_Sheet.h"
#include "tests/common/TestSupport.h"

namespace {

// In CD frames, the unit SetFrames and AddIndex take; a minute is 60 * 75 = 4500.
constexpr int Second = 75;
constexpr int Minute = 4500;

// The GetTrack calls give long double while EXPECT_DOUBLE_EQ compares doubles, so each result is
// narrowed first.
double Ms(long double value) { return static_cast<double>(value); }

}  // namespace

// The flag of GetTrackStart chooses the index: true takes the track's first one, INDEX 00
// included, false insists on INDEX 01. Track one shows how the rest follows: it starts at 2000,
// ends where track two's INDEX 00 lies at 180000, and so has length 178000 and pregap 2000.
TEST(CueTrackTimes, StartEndLengthAndPregapInOneFile) {
  CUE_Sheet sheet;
  CUE_File* file = sheet.AddFile(u"Album.wav", CUE_FT_Wave);
  file->Length.SetFrames(10 * Minute);
  CUE_Track* one = file->AddTrack(1, CUE_TT_Audio);
  one->AddIndex(0, 0);
  one->AddIndex(1, 2 * Second);
  CUE_Track* two = file->AddTrack(2, CUE_TT_Audio);
  two->AddIndex(0, 3 * Minute);
  two->AddIndex(1, 3 * Minute + 2 * Second);
  CUE_Track* three = file->AddTrack(3, CUE_TT_Audio);
  three->AddIndex(0, 6 * Minute);  // only INDEX 00

  EXPECT_DOUBLE_EQ(Ms(file->GetTrackStart(0, true)), 0);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackStart(0, false)), 2000);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackEnd(0)), 180000);  // the next track's first index
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackLength(0)), 178000);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackPregap(0)), 2000);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackStart(1, false)), 182000);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackPregap(1)), 2000);

  // A track whose only index is INDEX 00 has no INDEX 01 start.
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackStart(2, true)), 360000);
  // The length and pregap below are -1 for the same reason: both are measured from INDEX 01. The
  // end needs no index of the track itself and stays known.
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackStart(2, false)), -1);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackLength(2)), -1);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackPregap(2)), -1);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackEnd(2)), 600000);  // the FILE's length

  // Positions count from 0, so with three tracks 3 is just past the end; a bad position gives -1
  // as an unknown time does.
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackStart(3, true)), -1);
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackEnd(-1)), -1);
  // The last track ends at the FILE's length, so forgetting the length takes its end away too.
  file->Length.Reset();
  EXPECT_DOUBLE_EQ(Ms(file->GetTrackEnd(2)), -1);
}

// An index flagged InNextFile is timed from the start of the following FILE, so its place seen
// from the track's own FILE is that FILE's length plus its time. The first FILE is 4:30 long, or
// 270000 ms, which puts the spilled INDEX 01 at 271000 and makes the pregap 271000 - 240000 =
// 31000.
TEST(CueTrackTimes, TracksRunAcrossFiles) {
  CUE_Sheet sheet;
  CUE_File* first = sheet.AddFile(u"1.wav", CUE_FT_Wave);
  CUE_File* second = sheet.AddFile(u"2.wav", CUE_FT_Wave);
  first->Length.SetFrames(4 * Minute + 30 * Second);
  second->Length.SetFrames(5 * Minute);
  first->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
  CUE_Track* spill = first->AddTrack(2, CUE_TT_Audio);
  spill->AddIndex(0, 4 * Minute);
  spill->AddIndex(1, 1 * Second)->InNextFile = true;
  CUE_Track* next = second->AddTrack(3, CUE_TT_Audio);
  next->AddIndex(1, 0);

  EXPECT_DOUBLE_EQ(Ms(first->GetTrackStart(1, true)), 240000);
  EXPECT_DOUBLE_EQ(Ms(first->GetTrackStart(1, false)), 270000 + 1000);  // length plus one second
  EXPECT_DOUBLE_EQ(Ms(first->GetTrackPregap(1)), 31000);
  // The second FILE's first track starts at 00:00:00: the FILE's last track ends at its length.
  EXPECT_DOUBLE_EQ(Ms(first->GetTrackEnd(1)), 270000);
  // Without an index in the next FILE it runs over both.
  next->DeleteIndexes();
  EXPECT_DOUBLE_EQ(Ms(first->GetTrackEnd(1)), 270000 + 300000);
  // Nothing follows this track, so it ends with its own FILE and the length of the first one plays
  // no part.
  EXPECT_DOUBLE_EQ(Ms(second->GetTrackEnd(0)), 300000);

  // An unknown length leaves every time that depends on it unknown (not one ms short).
  first->Length.Reset();
  EXPECT_DOUBLE_EQ(Ms(first->GetTrackStart(1, false)), -1);
  EXPECT_DOUBLE_EQ(Ms(first->GetTrackEnd(1)), -1);
  EXPECT_DOUBLE_EQ(Ms(first->GetTrackPregap(1)), -1);
  // Still known, because the first track ends at the next track's INDEX 00 in the same FILE and
  // needs no length.
  EXPECT_DOUBLE_EQ(Ms(first->GetTrackLength(0)), 240000);
}

TEST(CueSheetText, WritesTheDocumentedLayout) {
  CUE_Sheet sheet;
  sheet.Rem.Add(u"GENRE Rock");
  sheet.Title = u"Album";
  sheet.Performer = u"Band";
  CUE_File* file = sheet.AddFile(u"C:\\Music\\Album.wav", CUE_FT_Wave);
  CUE_Track* one = file->AddTrack(1, CUE_TT_Audio);
  one->Title = u"Intro";
  one->AddIndex(1, 0);
  CUE_Track* two = file->AddTrack(2, CUE_TT_Audio);
  two->Title = u"Second";
  // In frames this is 13500 + 750 + 50 = 14300, written as 03:10:50; the last pair counts frames
  // and runs from 00 to 74.
  two->AddIndex(0, 3 * Minute + 10 * Second + 50);
  two->AddIndex(1, 3 * Minute + 12 * Second + 50);
  // Values are quoted only where they hold a blank, so none are here, and the FILE line drops the
  // folder because no sheet path was set.
  EXPECT_EQ(sheet.ToText(0),
            u"REM GENRE Rock\n"
            u"TITLE Album\n"
            u"PERFORMER Band\n"
            u"FILE Album.wav WAVE\n"
            u"  TRACK 01 AUDIO\n"
            u"    TITLE Intro\n"
            u"    INDEX 01 00:00:00\n"
            u"  TRACK 02 AUDIO\n"
            u"    TITLE Second\n"
            u"    INDEX 00 03:10:50\n"
            u"    INDEX 01 03:12:50\n");
}

// Covers the optional lines and their fixed order within a track: REM, names, ISRC, FLAGS, PREGAP,
// the indexes, then POSTGAP. Unset values still give a line, with ## for track number 0 and (none)
// for a missing file type.
TEST(CueSheetText, WritesEveryFieldAndSpilledIndexes) {
  CUE_Sheet sheet;
  sheet.Songwriter = u"Writer";
  sheet.Catalog = u"0724383511825";
  sheet.CdTextFile = u"disc text.cdt";
  CUE_File* first = sheet.AddFile(u"C:\\Music\\My Album.ape", CUE_FT_None);
  // One frame over three minutes gives a length that is no whole number of milliseconds: 13501 *
  // 1000 / 75 = 180013.333, as the FILE line's remark shows.
  first->Length.SetFrames(3 * Minute + 1);
  CUE_Track* track = first->AddTrack(0, CUE_TT_Mode1_2352);
  track->Rem.Add(u"COMPOSER 100% Someone");
  track->Performer = u"Guest";
  track->Songwriter = u"Lyricist";
  track->Isrc = u"GBAYE9400101";
  // Parse adds to the flags already set, so the two calls together give DCP PRE.
  track->Flags.Parse(u"DCP");
  track->Flags.Parse(u"PRE");
  track->Pregap.SetFrames(2 * Second);
  track->Postgap.SetFrames(Second);
  track->AddIndex(0, 0);
  track->AddIndex(1, 0);  // same time as INDEX 00: stays under the track
  track->AddIndex(-1, 10);  // unset number: not written
  track->AddIndex(2, 3 * Minute);
  // Spilled indexes are written after the next FILE line and ahead of that FILE's own tracks,
  // which is how a reader knows where they lie. POSTGAP stays behind with the track in the first
  // FILE.
  track->AddIndex(3, 1 * Second)->InNextFile = true;
  track->AddIndex(4, 4 * Minute)->InNextFile = true;  // later than INDEX 02, still in the next FILE
  CUE_File* second = sheet.AddFile(u"next.wav", CUE_FT_Mp3);
  second->AddTrack(2, CUE_TT_Audio)->AddIndex(1, 3 * Second);
  EXPECT_EQ(sheet.ToText(0),
            u"SONGWRITER Writer\n"
            u"CATALOG 0724383511825\n"
            u"CDTEXTFILE \"disc text.cdt\"\n"
            u"FILE \"My Album.ape\" (none)    ; 180013.333 milliseconds\n"
            u"  TRACK ## MODE1/2352\n"
            u"    REM COMPOSER 100% Someone\n"
            u"    PERFORMER Guest\n"
            u"    SONGWRITER Lyricist\n"
            u"    ISRC GBAYE9400101\n"
            u"    FLAGS DCP PRE\n"
            u"    PREGAP 00:02:00\n"
            u"    INDEX 00 00:00:00\n"
            u"    INDEX 01 00:00:00\n"
            u"    INDEX 02 03:00:00\n"
            u"    POSTGAP 00:01:00\n"
            u"FILE next.wav MP3\n"
            u"    INDEX 03 00:01:00\n"
            u"    INDEX 04 04:00:00\n"
            u"  TRACK 02 AUDIO\n"
            u"    INDEX 01 00:03:00\n");
}

// A FILE keeps the path its sheet named it by, folder and separators as written, while that
// path still names its file; a FILE pointed at another file since writes the name alone.
TEST(CueSheetText, FileLinesKeepThePathTheSheetNamedThemBy) {
  struct Case {
    const char16_t* Path;       // where the file is
    const char16_t* SheetPath;  // how the sheet named it
    const char16_t* Line;
  };
  // The comparison ignores case and takes either separator, as the cd1\TRACK.WAV row shows. The
  // last row keeps a folder that differs from the real one, so the file name decides. Line breaks
  // inside a kept path become blanks.
  const Case cases[] = {
      {u"/m/sub/a.wav", u"sub/a.wav", u"FILE sub/a.wav WAVE\n"},
      {u"/m/CD1/b c.wav", u"CD1\\b c.wav", u"FILE \"CD1\\b c.wav\" WAVE\n"},
      {u"/m/CD1/Track.wav", u"cd1\\TRACK.WAV", u"FILE cd1\\TRACK.WAV WAVE\n"},
      {u"/m/c.wav", u"c.wav", u"FILE c.wav WAVE\n"},
      {u"/m/sub/a.wav", u"", u"FILE a.wav WAVE\n"},
      {u"/elsewhere/picked.flac", u"sub/a.wav", u"FILE picked.flac WAVE\n"},
      {u"/m/x.wav", u"sub/x.wav\nFILE evil.wav", u"FILE x.wav WAVE\n"},
      {u"/m/sub/x.wav", u"s\nb/x.wav", u"FILE \"s b/x.wav\" WAVE\n"},
  };
  // The sheet of a split's outputs names each by its own path.
  CUE_File output(u"CD1/01 One.wav", CUE_FT_Wave);
  output.SheetPath = u"01 One.wav";
  // WritePath wins over SheetPath: the file name matches here, yet the full Path is written.
  output.WritePath = true;
  EXPECT_EQ(output.ToText(0), u"FILE \"CD1/01 One.wav\" WAVE\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testsupport::U8(c.SheetPath));
    CUE_File file(c.Path, CUE_FT_Wave);
    file.SheetPath = c.SheetPath;
    EXPECT_EQ(file.ToText(0), c.Line);
    EXPECT_EQ(CUE_File(file).ToText(0), c.Line) << "a copy keeps it";
  }
}

// A cue sheet is read line by line, so a line break inside a tag would start a new command. Each
// CR, LF and NUL becomes one blank, hence the two blanks where CR LF stood.
TEST(CueSheetText, TagTextNeverAddsCommands) {
  CUE_Sheet sheet;
  sheet.Rem.Add(u"COMMENT a\nFILE evil.wav WAVE");
  sheet.Title = u"T\r\nTRACK 50 AUDIO";
  CUE_File* file = sheet.AddFile(u"x\ny.wav", CUE_FT_Wave);
  CUE_Track* track = file->AddTrack(1, CUE_TT_Audio);
  // The explicit length of 3 keeps the NUL and the Q; built from the bare literal, the string
  // would end after P.
  track->Performer = std::u16string(u"P\0Q", 3);
  track->Rem.Add(u"R\rINDEX 05 00:00:00");
  track->AddIndex(1, 0);
  const std::u16string text = sheet.ToText(0);
  EXPECT_EQ(text,
            u"REM COMMENT a FILE evil.wav WAVE\n"
            u"TITLE \"T  TRACK 50 AUDIO\"\n"
            u"FILE \"x y.wav\" WAVE\n"
            u"  TRACK 01 AUDIO\n"
            u"    REM R INDEX 05 00:00:00\n"
            u"    PERFORMER \"P Q\"\n"
            u"    INDEX 01 00:00:00\n");
}

TEST(CueSheetModel, CopiesDeeplyAndKeepsParents) {
  CUE_Sheet sheet;
  sheet.Title = u"Album";
  sheet.Rem.Add(u"DATE 1999");
  CUE_File* file = sheet.AddFile(u"a.wav", u"wave");
  CUE_Track* track = file->AddTrack(u"1", u"audio");
  track->AddIndex(u"01", u"00:00:00");
  ASSERT_TRUE(sheet.HasContent());

  // Copying from a pointer must build new files, tracks and indexes and point each one's owner at
  // its copied parent; an owner left pointing into the source would dangle once the source is
  // gone.
  CUE_Sheet copy(&sheet);
  EXPECT_EQ(copy.ToText(0), sheet.ToText(0));
  ASSERT_EQ(copy.FileCount(), 1);
  CUE_File* copiedFile = copy.GetFile(0);
  EXPECT_NE(copiedFile, file);
  EXPECT_EQ(copiedFile->OwnerSheet(), &copy);
  EXPECT_EQ(copiedFile->GetTrack(0)->OwnerFile(), copiedFile);
  EXPECT_EQ(copiedFile->GetTrack(0)->GetIndex(0)->OwnerTrack(), copiedFile->GetTrack(0));
  copiedFile->GetTrack(0)->Title = u"Changed";
  EXPECT_TRUE(track->Title.IsEmpty());

  CUE_Sheet assigned;
  assigned.AddFile(u"old.wav", CUE_FT_Wave);
  assigned = sheet;
  // Assigning a sheet to itself must not empty it before copying; the text comparison below would
  // show the loss, and also an old.wav left over from before the first assignment.
  assigned = assigned;
  EXPECT_EQ(assigned.ToText(0), sheet.ToText(0));
  EXPECT_EQ(CUE_Sheet(static_cast<const CUE_Sheet*>(nullptr)).FileCount(), 0);

  EXPECT_EQ(sheet.FindFile(u"A.WAV"), file);
  EXPECT_EQ(sheet.FindFile(u"b.wav"), nullptr);
  EXPECT_EQ(sheet.IndexOfFile(file), 0);
  // The flag says whether the files go too: false empties the sheet's own fields and keeps the
  // FILE list.
  sheet.Clear(false);
  EXPECT_TRUE(sheet.Title.IsEmpty());
  EXPECT_EQ(sheet.Rem.Count(), 0);
  EXPECT_EQ(sheet.FileCount(), 1);
  sheet.Clear(true);
  EXPECT_FALSE(sheet.HasContent());
}

// A track has content once one of its indexes has a time, and -1 frames means no time. The sheet
// also needs a FILE of known type, so setting the type to none takes its content away while the
// track is unchanged.
TEST(CueSheetModel, ContentRulesAndTrackEditing) {
  CUE_Sheet sheet;
  CUE_File* file = sheet.AddFile(u"a.wav", CUE_FT_Wave);
  CUE_Track* track = file->AddTrack(1, CUE_TT_Audio);
  EXPECT_FALSE(track->HasContent());  // no index
  track->AddIndex(1, -1);
  EXPECT_FALSE(track->HasContent());  // index without a time
  track->AddIndex(2, 10);
  EXPECT_TRUE(track->HasContent());
  EXPECT_TRUE(sheet.HasContent());
  file->Type = CUE_FT_None;
  EXPECT_FALSE(sheet.HasContent());
  file->Type = CUE_FT_Wave;

  // Values out of range are replaced rather than stored: a negative number becomes 0 and an
  // unlisted type becomes none. Text is read the same way, ignoring case, with 0 for an unreadable
  // number.
  EXPECT_EQ(CUE_Track(-4, CUE_TT_Audio).Number, 0);
  EXPECT_EQ(CUE_Track(1, static_cast<CUE_TrackType>(9)).Type, CUE_TT_None);
  EXPECT_EQ(CUE_Track(u"x", u"Mode2/2336").Type, CUE_TT_Mode2_2336);
  EXPECT_EQ(CUE_Track(u"x", u"x").Number, 0);
  EXPECT_EQ(std::u16string(CUE_Track::TypeName(42)), u"(none)");
  EXPECT_EQ(std::u16string(CUE_File::TypeName(CUE_FT_Aiff)), u"AIFF");
  EXPECT_EQ(CUE_File::ParseType(u"motorola"), CUE_FT_Motorola);
  EXPECT_EQ(CUE_File::ParseType(u"ogg"), CUE_FT_None);

  CUE_Track* two = file->AddTrack(2, CUE_TT_Audio);
  CUE_Track* three = file->AddTrack(3, CUE_TT_Audio);
  // Turns the order 1, 2, 3 into 3, 1, 2; the moved track keeps its address, so pointers to it
  // stay good.
  file->MoveTrack(2, 0);
  EXPECT_EQ(file->GetTrack(0), three);
  EXPECT_EQ(file->GetTrack(1), track);
  file->MoveTrack(0, 5);  // out of range: nothing
  EXPECT_EQ(file->GetTrack(0), three);
  EXPECT_EQ(file->FindTrack(2), two);
  EXPECT_EQ(file->FindTrack(7), nullptr);
  EXPECT_EQ(file->IndexOfTrack(two), 2);
  std::unique_ptr<CUE_Track> taken;
  // Passing a unique_ptr hands the track over instead of destroying it, so the pointer two stays
  // valid, and its owner is reset because it belongs to no FILE now.
  EXPECT_TRUE(file->RemoveTrack(2, false, &taken));
  EXPECT_EQ(taken.get(), two);
  EXPECT_EQ(taken->OwnerFile(), nullptr);
  EXPECT_FALSE(file->RemoveTrack(9, true));
  EXPECT_TRUE(track->RemoveIndex(0, true));
  EXPECT_EQ(track->IndexCount(), 1);
  EXPECT_EQ(track->GetIndex(0)->Number, 2);
  // Clearing resets the number to 0 as well as dropping the indexes, which is why the text becomes
  // ##.
  track->Clear(true);
  EXPECT_EQ(track->IndexCount(), 0);
  EXPECT_EQ(track->GetNumberText(), u"##");
}
