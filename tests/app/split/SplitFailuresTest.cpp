// What a split could not write ends up as error rows of the log that the window shows at
// the end: a FILE of the sheet that went missing or was damaged after the opening, an
// output that cannot be written; a clean split and a stop leave the log empty.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sheetwork/split/SplitFailureRows.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/text/TextLineLog.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/app/split/AlbumSplitTest.h"
#include "tests/app/split/SplitRunner.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using albumtest::Format;
using testsupport::U16;
using testsupport::U8;

// Two FILEs: the album's twelve seconds with tracks 1 and 2, and four seconds of second.wav
// with tracks 3 and 4 (track 4 at two seconds).
const char* const TwoFileSheet =
    "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\n"
    "FILE \"%AUDIO%\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 01 00:06:00\r\n"
    "FILE \"second.wav\" WAVE\r\n"
    "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 04 AUDIO\r\n    TITLE \"Four\"\r\n    INDEX 01 00:02:00\r\n";

struct Row {
  LogLevel Level;
  int Value;
  std::string Text;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const TextLineLog& log) {
  std::vector<Row> rows;
  for (int i = 0; i < log.Count(); ++i) rows.push_back({log.GetLevel(i), log.GetValue(i), U8(*log.GetLine(i))});
  return rows;
}

void PrintTo(const Row& row, std::ostream* out) { *out << int(row.Level) << " " << row.Value << " " << row.Text; }

Row Error(std::string text) { return {LOG_Error, -1, std::move(text)}; }

class SplitFailures : public albumtest::AlbumSplitTest {
 protected:
  void SetUp() override { choices_ = albumtest::DefaultChoices(); }

  // Opens (and measures) an album; the second FILE only for the two-FILE sheet.
  void Open(const char* sheet = albumtest::DefaultSheet) {
    album_ = albumtest::MakeAlbum(dir_ / "album", Format::Wave, sheet);
    ASSERT_TRUE(album_.Ok);
    second_ = album_.Folder / "second.wav";
    if (sheet == TwoFileSheet) {
      ASSERT_TRUE(albumtest::MakeAudioFile(second_, 4.0));
    }
    ASSERT_TRUE(albumtest::OpenAlbum(album_, opened_));
  }

  fs::path second_;
  SplitChoices choices_;
};

// The second FILE changed between the opening and the split: the first FILE's tracks are
// written, and the log says what became of the second's.
TEST_F(SplitFailures, ASecondFileMissingOrDamaged) {
  struct Case {
    const char* Name;
    std::function<void(const fs::path&)> Damage;
    std::vector<std::string> Written;
    std::string Row;  // %s: the second FILE's path
    // A warning row before it for a track written with damage; %s: the output folder.
    std::string Warning = {};
    // The reader's reason after the row, for a FILE it refused.
    std::string Reason = {};
  };
  const std::vector<Case> cases = {
      {"removed", [](const fs::path& file) { fs::remove(file); }, {"(01) [Band] One.wav", "(02) [Band] Two.wav"},
       "An audio file could not be opened, so none of its tracks were written: \"%s\""},
      {"not audio", [](const fs::path& file) { testsupport::WriteText(file, "this is no WAVE file at all\n"); },
       {"(01) [Band] One.wav", "(02) [Band] Two.wav"},
       "An audio file could not be opened, so none of its tracks were written: \"%s\"", {},
       "The file is too short to hold one frame of audio."},
      {"its audio ends before track 4",
       [](const fs::path& file) { ASSERT_TRUE(albumtest::MakeAudioFile(file, 1.0)); },
       {"(01) [Band] One.wav", "(02) [Band] Two.wav", "(03) [Band] Three.wav"},
       "An audio file ends before track 04 begins, so that track and the ones after it were not written: \"%s\"",
       "Track 03 was written with damage (audio ends early at 1.00 s): \"%s/(03) [Band] Three.wav\""},
  };
  Open(TwoFileSheet);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(albumtest::MakeAudioFile(second_, 4.0));
    c.Damage(second_);
    const fs::path out = dir_ / c.Name;
    const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, true);
    ASSERT_TRUE(outcome.Prepared);
    std::vector<std::string> written;
    for (const std::u16string& path : outcome.Written) written.push_back(fs::path(U8(path)).filename().string());
    EXPECT_EQ(written, c.Written);
    std::string row = c.Row;
    row.replace(row.find("%s"), 2, second_.string());
    std::vector<Row> rows = {Error(row)};
    if (!c.Reason.empty()) rows.push_back(Error(c.Reason));
    if (!c.Warning.empty()) {
      std::string warning = c.Warning;
      warning.replace(warning.find("%s"), 2, out.string());
      rows.insert(rows.begin(), Row{LOG_Warning, -1, warning});
    }
    EXPECT_EQ(Rows(outcome.Failures), rows);
    // Every written track is listed, with damage or not.
    const std::string playlist = testsupport::ReadText(fs::path(U8(outcome.Playlist)));
    const std::string newSheet = testsupport::ReadText(fs::path(U8(outcome.NewSheet)));
    for (const std::string& name : c.Written) {
      EXPECT_NE(playlist.find(name), std::string::npos) << name;
      EXPECT_NE(newSheet.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(boxes_.fake().Count(), 0u);  // the log tells it, not a box
  }
}

// A track's output path is taken by a folder (the output is not to be replaced): that
// track alone is missing, the others are written and listed, no temporary file is left.
TEST_F(SplitFailures, AnOutputPathThatIsAFolder) {
  Open();
  const fs::path out = dir_ / "out";
  fs::create_directories(out / "(02) [Band] Two.wav");
  choices_.Config.Values.NoOverwrite = false;
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "inline");
    const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, threaded);
    ASSERT_EQ(outcome.Written.size(), 2u);
    EXPECT_EQ(Rows(outcome.Failures),
              std::vector<Row>{Error("Track 02 was not written (its file could not be created, written or completed): \"" +
                                     (out / "(02) [Band] Two.wav").string() + "\"")});
    EXPECT_EQ(albumtest::Listing(out),
              (std::vector<std::string>{"(01) [Band] One.wav", "(02) [Band] Two.wav", "(03) [Band] Three.wav",
                                        "[Band] Disc.cue", "[Band] Disc.m3u"}));
    EXPECT_TRUE(fs::is_directory(out / "(02) [Band] Two.wav"));
    EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc.m3u"), "#M3U\r\n(01) [Band] One.wav\r\n(03) [Band] Three.wav\r\n");
  }
}

// A folder the user may not write into: every track fails, and says where it was to go.
TEST_F(SplitFailures, AReadOnlyOutputFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Open();
  const fs::path out = dir_ / "locked";
  fs::create_directories(out);
  ASSERT_EQ(chmod(out.c_str(), 0555), 0);
  const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  chmod(out.c_str(), 0755);
  ASSERT_TRUE(outcome.Prepared);
  EXPECT_TRUE(outcome.Written.empty());
  std::vector<Row> expected;
  for (const char* name : {"(01) [Band] One.wav", "(02) [Band] Two.wav", "(03) [Band] Three.wav"}) {
    const std::string number = std::string(name).substr(1, 2);
    expected.push_back(Error("Track " + number + " was not written (its file could not be created, written or completed): \"" +
                             (out / name).string() + "\""));
  }
  EXPECT_EQ(Rows(outcome.Failures), expected);
  EXPECT_TRUE(albumtest::Listing(out).empty());
}

TEST_F(SplitFailures, ACleanSplitLogsNothing) {
  Open();
  const auto outcome = albumtest::SplitAlbum(opened_, dir_ / "out", choices_, false);
  ASSERT_EQ(outcome.Written.size(), 3u);
  EXPECT_EQ(outcome.Failures.Count(), 0);
}

// Each outcome's row; a complete track and one the user's stop abandoned have none.
TEST(SplitFailureRows, EveryOutcome) {
  CUE_Sheet sheet;
  CUE_File* file = sheet.AddFile(u"/music/a b.flac", CUE_FT_Wave);
  file->AddTrack(7, CUE_TT_Audio)->AddIndex(1, 0);
  file->AddTrack(8, CUE_TT_Audio)->AddIndex(1, 750);
  struct Case {
    SplitStatus Status;
    int TrackIndex;
    const char16_t* Expected;
    const char16_t* Detail = u"";  // why the track was not written, when its format said
  };
  const std::vector<Case> cases = {
      {SplitStatus::Ok, 0, u""},
      {SplitStatus::Damaged, 1,
       u"Track 08 was written with damage (3 frames (8204 bytes) damaged at 1.00-2.50 s): \"/out/8.flac\""},
      {SplitStatus::Stopped, 0, u""},
      {SplitStatus::OutputFailed, 1,
       u"Track 08 was not written (its file could not be created, written or completed): \"/out/8.flac\""},
      {SplitStatus::OutputIsSource, 0,
       u"Track 07 was not written (its path names an audio file of the sheet): \"/out/8.flac\""},
      {SplitStatus::InputDamaged, 0, u"Track 07 was not written (its audio could not be read to its end): \"/out/8.flac\""},
      {SplitStatus::InputDamaged, 0, u"Track 07 was not written (it lies inside one packet): \"/out/8.flac\"",
       u"it lies inside one packet"},
      {SplitStatus::TooLarge, 0, u"Track 07 was not written (it would pass the size limit of its format): \"/out/8.flac\""},
      {SplitStatus::FileNotOpened, -1,
       u"An audio file could not be opened, so none of its tracks were written: \"/music/a b.flac\""},
      {SplitStatus::CannotCut, -1, u"An audio file cannot be cut, so none of its tracks were written: \"/music/a b.flac\""},
      {SplitStatus::FileDamaged, -1,
       u"An audio file could not be read to its end, so its tracks from there on were not written: \"/music/a b.flac\""},
      {SplitStatus::AudioEndsEarly, 1,
       u"An audio file ends before track 08 begins, so that track and the ones after it were not written: "
       u"\"/music/a b.flac\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Status));
    Audio_SplitReport report;
    report.Status = c.Status;
    report.FileIndex = 0;
    report.TrackIndex = c.TrackIndex;
    report.OverallIndex = c.TrackIndex;
    if (report.IsTrack()) report.OutputPath = u"/out/8.flac";
    report.Detail = c.Status == SplitStatus::Damaged ? u"3 frames (8204 bytes) damaged at 1.00-2.50 s" : c.Detail;
    EXPECT_EQ(U8(SplitFailureRow(report, sheet)), U8(c.Expected));
    TextLineLog log;
    AddSplitFailure(log, report, sheet);
    EXPECT_EQ(log.Count(), *c.Expected ? 1 : 0);
    // A track written with damage is told, not counted as a failure.
    if (log.Count() == 1) {
      EXPECT_EQ(log.GetLevel(0), c.Status == SplitStatus::Damaged ? LOG_Warning : LOG_Error);
    }
  }
  // A report about a FILE or track the sheet does not have still makes a row.
  Audio_SplitReport stray;
  stray.Status = SplitStatus::FileNotOpened;
  stray.FileIndex = 5;
  EXPECT_EQ(U8(SplitFailureRow(stray, sheet)),
            "An audio file could not be opened, so none of its tracks were written: \"\"");
}

}  // namespace
