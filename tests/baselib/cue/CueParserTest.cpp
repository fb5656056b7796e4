/*
 * Pins down what the parser reports and stores: the log it builds, the values it reads, and the
 * state it is left in after another Parse or an assignment. A table pairs stored faulty sheets
 * with their exact log and result; one test runs the rows and another checks that table and
 * directory have the same size. The remaining tests write a short sheet into a temporary
 * directory, parse it through ParseBytes and then inspect the parser object. Their log checks use
 * the same level, line and text entries as the table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "baselib/cue/CUE_SheetParser.h"
#include "tests/baselib/cue/CueTestHelpers.h"
#include "tests/common/TestSupport.h"

using cuetest::Describe;
using cuetest::LogEntry;
using cuetest::LogOf;
using cuetest::ParseBytes;
using testsupport::TempDir;
using testsupport::TestDataDir;
using testsupport::U16;
using testsupport::U8;

namespace {

// A row fails only if its log ends with a "Critical error" entry, which repeats the line of the
// message before it. Level 3 alone does not mean failure: bad.002 and bad.003 log at that level
// and still parse.
struct BadSheet {
  const char* file;
  // The result Parse must return. The same kind of mistake can differ by command: a bad time stops
  // the parse for INDEX (1:60:00, where seconds end at 59) but not for POSTGAP (00:02:75, where
  // frames end at 74).
  bool parsed;
  // Compared as a whole, so order and count matter too: bad.015 must name the unknown flag first
  // and only then say that no usable flag was left.
  std::vector<LogEntry> log;  // level, source line, text
};

// One sheet per rule of the parser, each with the exact log it must give.
const BadSheet BadSheets[] = {
    {"bad.001.unknown-command.cue", true, {{2, 4, u"Command \"Comment\" is unknown."}}},
    {"bad.002.wrong-count.cue", true, {{3, 2, u"Wrong number of parameters for \"TRACK\" command: 2 expected but 3 found."}}},
    {"bad.003.insufficient-count.cue", true, {{3, 1, u"Insufficient number of parameters for \"FILE\" command: expected at least 2 parameter(s) but 1 found."}}},
    {"bad.004.catalog-empty.cue", true, {{2, 1, u"Parameter for \"CATALOG\" command is empty!"}}},
    {"bad.005.catalog-repeated.cue", true, {{2, 2, u"\"CATALOG\" command already processed for current CUE sheet file!"}}},
    {"bad.006.cdtextfile-empty.cue", true, {{2, 1, u"Parameter for \"CDTEXTFILE\" command is empty!"}}},
    {"bad.007.cdtextfile-repeated.cue", true, {{2, 2, u"\"CDTEXTFILE\" command already processed for current CUE sheet file!"}}},
    {"bad.008.file-without-track.cue", true, {{1, 2, u"No track was specified for previous \"FILE\" command."}}},
    {"bad.009.file-repeated.cue", true, {{2, 4, u"File <A.WAV> was already used for a \"FILE\" command in current CUE sheet file!"}}},
    {"bad.010.file-type-unknown.cue", true, {{2, 1, u"Type parameter for \"FILE\" command is empty or unknown!\n\n 'OGG'"}}},
    {"bad.011.file-name-empty.cue", false, {{3, 1, u"Filename parameter for \"FILE\" command is empty!"}, {3, 1, u"Critical error: operation interrupted at line 1."}}},
    {"bad.012.flags-without-track.cue", true, {{2, 1, u"Can't process \"FLAGS\" command: no track object is associated with this flags."}}},
    {"bad.013.flags-repeated.cue", true, {{2, 5, u"\"FLAGS\" command already processed for current track!"}}},
    {"bad.014.flags-unknown-word.cue", true, {{2, 4, u"Flag \"XYZ\" is unknown!"}}},
    {"bad.015.flags-none-known.cue", true, {{2, 4, u"Flag \"XYZ\" is unknown!"}, {2, 4, u"Parameters for \"FLAGS\" command are bad or empty!"}}},
    {"bad.016.index-without-track.cue", false, {{3, 2, u"Can't process \"INDEX\" command: no track object is associated with this index."}, {3, 2, u"Critical error: operation interrupted at line 2."}}},
    {"bad.017.index-time-backwards.cue", false, {{3, 4, u"Time parameter for this \"INDEX\" command is less than the previous one."}, {3, 4, u"Critical error: operation interrupted at line 4."}}},
    {"bad.018.index-first-number.cue", false, {{3, 3, u"First \"INDEX\" command number in a new track must be 00 or 01!"}, {3, 3, u"Critical error: operation interrupted at line 3."}}},
    {"bad.019.index-not-sequential.cue", false, {{3, 4, u"Index numbers must be sequential to each other."}, {3, 4, u"Critical error: operation interrupted at line 4."}}},
    {"bad.020.index-bad-number.cue", false, {{3, 4, u"Index number parameter for \"INDEX\" command is bad, empty or negative!\n\n '-2'"}, {3, 4, u"Critical error: operation interrupted at line 4."}}},
    {"bad.021.index-bad-time.cue", false, {{3, 3, u"Time parameter for \"INDEX\" command is bad or empty!\n\n '1:60:00'"}, {3, 3, u"Critical error: operation interrupted at line 3."}}},
    {"bad.022.isrc-without-track.cue", true, {{2, 1, u"Can't process \"ISRC\" command: no track object is associated with this ISRC."}}},
    {"bad.023.isrc-empty.cue", true, {{2, 4, u"Parameter for \"ISRC\" command is empty!"}}},
    {"bad.024.isrc-repeated.cue", true, {{2, 5, u"\"ISRC\" command already processed for current track!"}}},
    {"bad.025.performer-empty.cue", true, {{2, 1, u"Parameter for \"PERFORMER\" command is empty!"}}},
    {"bad.026.performer-repeated-track.cue", true, {{2, 5, u"\"PERFORMER\" command already processed for current track!"}}},
    {"bad.027.performer-repeated-sheet.cue", true, {{2, 2, u"\"PERFORMER\" command already processed for current CUE sheet file!"}}},
    {"bad.028.postgap-without-track.cue", true, {{2, 1, u"Can't process \"POSTGAP\" command: no track object is associated with this postgap."}}},
    {"bad.029.postgap-bad.cue", true, {{2, 4, u"Parameter for \"POSTGAP\" command is bad, empty or negative!\n\n '00:02:75'"}}},
    {"bad.030.postgap-repeated.cue", true, {{2, 5, u"\"POSTGAP\" command already processed for current track!"}}},
    {"bad.031.pregap-without-track.cue", true, {{2, 1, u"Can't process \"PREGAP\" command: no track object is associated with this pregap."}}},
    {"bad.032.pregap-bad.cue", true, {{2, 3, u"Parameter for \"PREGAP\" command is bad, empty or negative!\n\n '-1:00:00'"}}},
    {"bad.033.pregap-repeated.cue", true, {{2, 4, u"\"PREGAP\" command already processed for current track!"}}},
    {"bad.034.songwriter-empty.cue", true, {{2, 4, u"Parameter for \"SONGWRITER\" command is empty!"}}},
    {"bad.035.songwriter-repeated.cue", true, {{2, 5, u"\"SONGWRITER\" command already processed for current track!"}}},
    {"bad.036.title-empty.cue", true, {{2, 1, u"Parameter for \"TITLE\" command is empty!"}}},
    {"bad.037.title-repeated.cue", true, {{2, 2, u"\"TITLE\" command already processed for current CUE sheet file!"}}},
    {"bad.038.track-without-file.cue", false, {{3, 1, u"Can't process \"TRACK\" command: no file object is associated with this track."}, {3, 1, u"Critical error: operation interrupted at line 1."}}},
    {"bad.039.track-not-sequential.cue", true, {{2, 4, u"Track numbers must be sequential to each other!"}}},
    {"bad.040.track-previous-without-index.cue", false, {{3, 3, u"No index was specified for previous \"TRACK\" command."}, {3, 3, u"Critical error: operation interrupted at line 3."}}},
    {"bad.041.track-previous-only-index-00.cue", false, {{3, 4, u"Only index 00 was specified for previous \"TRACK\" command: index 01 required!"}, {3, 4, u"Critical error: operation interrupted at line 4."}}},
    {"bad.042.track-number-repeated.cue", true, {{2, 4, u"Track numbers must be sequential to each other!"}, {2, 6, u"Track <02> was already used in current CUE sheet file!"}}},
    {"bad.043.track-number-over-99.cue", true, {{1, 4, u"Track number is greater than 99: non-standard."}}},
    {"bad.044.track-type-unknown.cue", true, {{2, 2, u"Track type parameter for \"TRACK\" command is empty or unknown!\n\n 'VIDEO'"}}},
    {"bad.045.track-number-zero.cue", false, {{3, 2, u"Track number parameter for \"TRACK\" command is bad, empty, zero or negative!\n\n '00'"}, {3, 2, u"Critical error: operation interrupted at line 2."}}},
    {"bad.046.last-track-without-index.cue", true, {{2, 4, u"No index was specified for last \"TRACK\" command."}}},
    {"bad.047.index-after-two-file-lines.cue", false, {{1, 5, u"No track was specified for previous \"FILE\" command."}, {3, 6, u"\"INDEX\" command follows more than one \"FILE\" command after the first index of its track."}, {3, 6, u"Critical error: operation interrupted at line 6."}}},
};

}  // namespace

// A new message, or a change to a text, level or line number, needs its row changed as well, since
// nothing here is matched loosely.
TEST(CueParserMessages, EachRuleLogsItsMessageAtItsLine) {
  for (const BadSheet& c : BadSheets) {
    CUE_SheetParser sheet;
    const auto path = TestDataDir() / "cue" / c.file;
    // Checked first because Parse on a missing file returns false with an empty log, which would
    // otherwise look like a wrong message in the row.
    ASSERT_TRUE(std::filesystem::exists(path)) << c.file;
    EXPECT_EQ(sheet.Parse(U16(path.string()), 1252, TE_Detect), c.parsed) << c.file;
    EXPECT_EQ(LogOf(sheet), c.log) << c.file << "\n" << Describe(LogOf(sheet));
  }
}

// Together with the existence check above, equal counts mean that no stored sheet lacks a row,
// provided no file name is listed twice. A new bad sheet therefore has to come with its row.
TEST(CueParserMessages, CorpusHasOneRowPerFile) {
  int files = 0;
  // The iterator does not descend, so sheets in the "good" subdirectory are not counted. rfind
  // with position 0 can match only at the start of the name, which makes it a prefix test.
  for (const auto& entry : std::filesystem::directory_iterator(TestDataDir() / "cue"))
    if (entry.path().filename().string().rfind("bad.", 0) == 0) ++files;
  EXPECT_EQ(files, static_cast<int>(std::size(BadSheets)));
}

TEST(CueParser, SkipsBlankAndCommentLinesButCountsThem) {
  TempDir dir;
  CUE_SheetParser sheet;
  ASSERT_TRUE(ParseBytes(dir,
                         "\n"
                         "  ; a comment\n"
                         "   \t\n"
                         "FILE a.wav WAVE\n"
                         "\"\" ignored\n"
                         "BOGUS\n",
                         sheet));
  // BOGUS is the sixth line, and the entry says 6 although four of the five lines before it do
  // nothing. The line whose first word is an empty pair of quotes is skipped silently, and a FILE
  // without tracks at the end of the sheet logs nothing either.
  EXPECT_EQ(LogOf(sheet), (std::vector<LogEntry>{{2, 6, u"Command \"BOGUS\" is unknown."}})) << Describe(LogOf(sheet));
}

TEST(CueParser, ReadsValuesWithSemicolonsQuotesAndPercentSigns) {
  TempDir dir;
  CUE_SheetParser sheet;
  // Command words are accepted in any of the cases used here: "title", "Performer" and "REM".
  ASSERT_TRUE(ParseBytes(dir,
                         "title \"Night ; Drive\"\n"
                         "Performer Solo ; the rest is a comment\n"
                         "REM COMMENT 100% \"real\" ; kept\n"
                         "FILE \"My Album.wav\" WAVE ; 1000.000 milliseconds\n"
                         "  TRACK 01 AUDIO\n"
                         "    TITLE \"12\" Mix\"\n"
                         "    PERFORMER \";-)\"\n"
                         "    SONGWRITER \"\"quoted\"\"\n"
                         "    REM\n"
                         "    INDEX 01 00:00:00\n",
                         sheet));
  EXPECT_EQ(sheet.Log.Count(), 0) << Describe(LogOf(sheet));
  // A semicolon inside quotes belongs to the value. Outside them it starts a comment, and the
  // space before it is dropped as well, so the performer below is "Solo" with nothing after it.
  EXPECT_EQ(sheet.Title.GetValue(), u"Night ; Drive");
  EXPECT_EQ(sheet.Performer.GetValue(), u"Solo");
  // Only the REM above the first TRACK belongs to the sheet; the later one goes to the track. REM
  // text is taken as it stands, with its quotes and semicolon.
  ASSERT_EQ(sheet.Rem.Count(), 1);
  EXPECT_EQ(*sheet.Rem.GetLine(0), u"COMMENT 100% \"real\" ; kept");
  ASSERT_EQ(sheet.FileCount(), 1);
  EXPECT_EQ(sheet.GetFile(0)->Name.Path, u"My Album.wav");
  const CUE_Track* track = sheet.GetTrack(0);
  ASSERT_NE(track, nullptr);
  // Only the outermost pair of quotes is removed. The inch mark in 12" does not end the value, and
  // the doubled quotes of the songwriter leave one pair behind.
  EXPECT_EQ(track->Title.GetValue(), u"12\" Mix");
  EXPECT_EQ(track->Performer.GetValue(), u";-)");
  EXPECT_EQ(track->Songwriter.GetValue(), u"\"quoted\"");
  // A bare REM still adds a line, an empty one, so that it is not lost when the sheet is written
  // again.
  ASSERT_EQ(track->Rem.Count(), 1);
  EXPECT_EQ(*track->Rem.GetLine(0), u"");
}

// Track 2 has INDEX 00 at the end of a.wav and INDEX 01 at the start of b.wav. Its time falls from
// 04:00:00 to zero, which is an error within one FILE (bad.017) but allowed across one FILE line;
// two such lines are refused (bad.047).
TEST(CueParser, IndexAfterFileLineContinuesThePreviousTrack) {
  TempDir dir;
  CUE_SheetParser sheet;
  ASSERT_TRUE(ParseBytes(dir,
                         "FILE a.wav WAVE\n"
                         "  TRACK 01 AUDIO\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n"
                         "    INDEX 00 04:00:00\n"
                         "FILE b.wav WAVE\n"
                         "    INDEX 01 00:00:00\n"
                         "  TRACK 03 AUDIO\n"
                         "    INDEX 01 03:00:00\n",
                         sheet));
  EXPECT_EQ(sheet.Log.Count(), 0) << Describe(LogOf(sheet));
  ASSERT_EQ(sheet.GetTrackCount(), 3);
  const CUE_Track* two = sheet.GetTrack(1);
  // The track stays with the FILE of its first index, even though its INDEX 01 lies in the next
  // one. Track 3, whose only index is in b.wav, belongs there.
  EXPECT_EQ(two->OwnerFile(), sheet.GetFile(0));
  ASSERT_EQ(two->IndexCount(), 2);
  EXPECT_EQ(two->GetIndex(1)->Time.Frames, 0);
  EXPECT_EQ(sheet.GetTrack(2)->OwnerFile(), sheet.GetFile(1));
  // Valid positions are 0 to 2; one past the end gives null instead of the last track.
  EXPECT_EQ(sheet.GetTrack(3), nullptr);
  EXPECT_TRUE(sheet.IsLoaded());
  // Lengths of the FILEs are unknown until measured.
  EXPECT_DOUBLE_EQ(static_cast<double>(sheet.GetTrackLength(1)), -1);
  // A position beyond the last track yields a pregap of 0, whereas an unknown length is reported
  // as -1.
  EXPECT_DOUBLE_EQ(static_cast<double>(sheet.GetTrackPregap(9)), 0);
  // a.wav is now 18075 frames long. Track 2's pregap runs from frame 18000 to the end of that
  // FILE, plus 0 frames in b.wav: 75 frames, or 1000 ms. Track 1 ends at that INDEX 00, so it
  // lasts 18000 frames, or 240000 ms.
  sheet.GetFile(0)->Length.SetFrames(4 * 4500 + 75);
  EXPECT_DOUBLE_EQ(static_cast<double>(sheet.GetTrackPregap(1)), 1000);
  EXPECT_DOUBLE_EQ(static_cast<double>(sheet.GetTrackLength(0)), 240000);
}

// The trailing TRACK is kept and counted, and Parse succeeds with a warning. Code that walks the
// tracks must therefore expect a start of -1, whether or not it asks for the gap to be included.
TEST(CueParser, LastTrackWithoutIndexHasNoStart) {
  TempDir dir;
  CUE_SheetParser sheet;
  ASSERT_TRUE(ParseBytes(dir, "FILE a.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n", sheet));
  ASSERT_EQ(sheet.GetTrackCount(), 2);
  EXPECT_DOUBLE_EQ(static_cast<double>(sheet.GetFile(0)->GetTrackStart(1, false)), -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(sheet.GetFile(0)->GetTrackStart(1, true)), -1);
  EXPECT_EQ(sheet.Log.GetLevel(0), LOG_Warning);
}

TEST(CueParser, UnreadableFileFailsWithoutMessageAndParseStartsAfresh) {
  TempDir dir;
  CUE_SheetParser sheet;
  // Leaves one message, a title and a FILE behind, so that the empty checks after the second Parse
  // prove that old content was cleared.
  ASSERT_TRUE(ParseBytes(dir, "TITLE x\nBOGUS\nFILE a.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", sheet));
  EXPECT_EQ(sheet.Log.Count(), 1);
  // An unreadable file is reported by the return value alone. Callers can't rely on the log to
  // explain this failure.
  EXPECT_FALSE(sheet.Parse(dir.u16("missing.cue"), 1252, TE_Detect));
  EXPECT_EQ(sheet.Log.Count(), 0);
  EXPECT_EQ(sheet.FileCount(), 0);
  EXPECT_TRUE(sheet.Title.IsEmpty());
  EXPECT_FALSE(sheet.IsLoaded());
}

TEST(CueParser, AssignmentCopiesSheetLogAndSource) {
  TempDir dir;
  CUE_SheetParser sheet;
  ASSERT_TRUE(ParseBytes(dir, "BOGUS\nFILE a.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", sheet));
  CUE_SheetParser backup;
  backup = sheet;
  // Assigning to itself must keep the content; an operator that cleared its target before copying
  // would lose the sheet here.
  backup = backup;
  EXPECT_EQ(backup.ToText(0), sheet.ToText(0));
  EXPECT_EQ(backup.Log.Count(), 1);
  EXPECT_EQ(backup.Source.Path, sheet.Source.Path);
  // The owner links in the copied tracks and files must lead to the copy. Copied as they are, they
  // would still point into the source sheet and dangle once it is gone.
  EXPECT_EQ(backup.GetTrack(0)->OwnerFile()->OwnerSheet(), &backup);
  EXPECT_TRUE(backup.IsLoaded());
}

// The byte order mark stands in a literal of its own because a hex escape takes in as many hex
// digits as follow: joined to FILE, \xBF would swallow the F.
TEST(CueParser, LongLinesArriveInPieces) {
  TempDir dir;
  CUE_SheetParser sheet;
  // UTF-8 with its mark: the reader hands over long lines of the UTF encodings in pieces.
  std::string text = "\xEF\xBB\xBF" "FILE a.wav WAVE\n  TRACK 01 AUDIO\n    TITLE \"" + std::string(40000, 'x') + "\"\n    INDEX 01 00:00:00\n";
  // Four spaces, TITLE, a space and the quote take 11 characters, so the first piece holds 32756
  // of the 40000 letters. The other 7244 and the closing quote form the next piece.
  ASSERT_TRUE(ParseBytes(dir, text, sheet));
  // The first 32767 characters are a TITLE line with an unclosed quote; the rest is a line
  // of its own whose first word is not a command.
  EXPECT_EQ(sheet.GetTrack(0)->Title.GetValue().size(), 32767u - 11u);
  ASSERT_GE(sheet.Log.Count(), 1);
  // Pieces are counted as lines: FILE is 1, TRACK 2, the first piece 3 and the remainder 4.
  // Messages after a line this long thus carry numbers above those in the source file.
  EXPECT_EQ(sheet.Log.GetValue(0), 4);
}
