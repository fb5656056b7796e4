// The single report of the file report window: the reader's report headed by the time it
// took, the damaged file's lines with and without the check for errors, the messages of a
// file without report and their reading order, the missing APE codec library.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/program/AppValues.h"
#include "app/program/QtText.h"
#include "app/program/TrayIcon.h"
#include "app/report/TFileInfoTexts.h"
#include "language/TheLanguage.h"
#include "sheetwork/sheet/AudioFileFilter.h"
#include "tests/app/report/FileInfoFixture.h"
#include "tests/app/report/ReportTree.h"
#include "tests/common/MusepackSv8.h"
#include "tests/common/RefusedFiles.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

class FileInfoReport : public testsupport::FileInfoFixture {
protected:
  // The memo as a single report shows it: the time, an empty line, the reader's report.
  static QStringList Expected(const fs::path& file, bool checkErrors) {
    QStringList lines{u"00:00:01.50 (1.50 s)"_s, QString()};
    lines += Lines(testsupport::ReaderReport(file, checkErrors));
    return lines;
  }
};

TEST_F(FileInfoReport, EachReaderReportFollowsTheTimeItTook) {
  REQUIRE_AUDIO_TOOLS();
  ASSERT_TRUE(testsupport::MakeGoodSources(dir_.path()));
  TFileInfo window(nullptr);
  ApplyTexts(&window);
  for (const char* name : {"good.wav", "good.flac", "good.mp3"}) {
    SCOPED_TRACE(name);
    ReportOn(window, dir_ / name);
    const QStringList expected = Expected(dir_ / name, true);
    ASSERT_GT(expected.size(), 4);
    EXPECT_EQ(window.MemoLines(), expected);
    EXPECT_EQ(window.Memo->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(window.LBL_CurFile->text(), QString::fromLatin1(name));
    EXPECT_EQ(window.Progress_Files->value(), window.Progress_Files->maximum());
  }
  // The chooser was the audio-file dialog, starting at the last file chosen.
  ASSERT_EQ(chooser_.asked.size(), 3u);
  EXPECT_EQ(chooser_.asked[0].title, u"Open audio file...");
  EXPECT_EQ(chooser_.asked[0].filter, AudioFileFilter());
  EXPECT_EQ(chooser_.asked[1].start, dir_.u16("good.wav"));
  EXPECT_TRUE(window.CanClose);
  EXPECT_TRUE(window.BTN_Choose->isEnabled());
}

TEST_F(FileInfoReport, DamagedFileShowsTheReaderLinesOfTheCheckAskedFor) {
  REQUIRE_AUDIO_TOOLS();
  ASSERT_TRUE(testsupport::MakeGoodSources(dir_.path()));
  testsupport::MakeDamagedCopies(dir_.path(), dir_.path());
  // The changed FLAC byte is found by the full check alone.
  ASSERT_TRUE(testsupport::ReaderFindsDamage(dir_ / "damaged.flac", true));
  ASSERT_FALSE(testsupport::ReaderFindsDamage(dir_ / "damaged.flac", false));

  TFileInfo window(nullptr);
  for (const char* name : {"damaged.wav", "damaged.flac", "damaged.mp3"}) {
    for (const bool check : {true, false}) {
      SCOPED_TRACE(std::string(name) + (check ? " checked" : " unchecked"));
      window.CHK_Errors->setChecked(check);
      ReportOn(window, dir_ / name);
      EXPECT_EQ(window.MemoLines(), Expected(dir_ / name, check));
    }
  }
  EXPECT_NE(Expected(dir_ / "damaged.flac", true), Expected(dir_ / "damaged.flac", false));
}

TEST_F(FileInfoReport, FileWithoutReportShowsAMessageInTheLanguagesReadingOrder) {
  REQUIRE_AUDIO_TOOLS();
  ASSERT_TRUE(testsupport::MakeGoodSources(dir_.path()));
  testsupport::MakeDamagedCopies(dir_.path(), dir_.path());
  fs::copy_file(dir_ / "good.mp3", dir_ / "song.mp3x");
  const int hebrew = languages_.AddLanguage(
      "Hebrew", u"Hebrew", 1,
      {{u"FileInfoForm", u"NewError", u"No reader"}, {u"FileInfoForm", u"OpenError", u"Cannot open"}});
  languages_.Select(hebrew);
  TFileInfo window(nullptr);
  ApplyTexts(&window);

  // A file the reader refuses gives the reader's reason, in English, before the message.
  const QString tooShort = u"The file is too short to hold one frame of audio."_s;
  const struct {
    const char* Name;
    QStringList Memo;
  } cases[] = {
      {"song.mp3x", {u"No reader"_s}},           {"no-extension", {u"No reader"_s}},
      {"bad.wav", {tooShort, u"Cannot open"_s}}, {"bad.flac", {tooShort, u"Cannot open"_s}},
      {"bad.mp3", {tooShort, u"Cannot open"_s}}, {"missing.wav", {u"Cannot open"_s}},
  };
  testsupport::WriteText(dir_ / "no-extension", "text");
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    ReportOn(window, dir_ / row.Name);
    EXPECT_EQ(window.MemoLines(), row.Memo);
    EXPECT_EQ(window.Memo->layoutDirection(), Qt::RightToLeft);
  }
  // A report reads left to right whatever the language.
  ReportOn(window, dir_ / "good.wav");
  EXPECT_EQ(window.Memo->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(window.MemoLines().value(0), u"00:00:01.50 (1.50 s)"_s);
}

// A Musepack stream of another version: the message naming it, then the open error; the
// folder scan says the same before its line for the file.
TEST_F(FileInfoReport, MusepackOfAnotherVersionIsNamed) {
  const std::vector<fs::path> files = testsupport::Sv8Files(dir_.path());
  if (files.empty()) GTEST_SKIP() << "no SV8 file";
  TFileInfo window(nullptr);
  const QString refusal = QString::fromStdU16String(testsupport::Sv8Refusal);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    ReportOn(window, file);
    EXPECT_EQ(window.MemoLines(), (QStringList{refusal, QString::fromStdU16String(window.OpenErrorText)}));
  }
  ScanFolderOf(window, dir_.path());
  const QStringList memo = window.MemoLines();
  for (const fs::path& file : files) {
    const qsizetype at = memo.indexOf(u"Unable to open file \"%1\"."_s.arg(QString::fromStdString(file.string())));
    ASSERT_GT(at, 0) << memo.join(u'|').toStdString();
    EXPECT_EQ(memo[at - 1], refusal);
  }
}

// Every refused file of the table: its own reason, then the open error; the folder scan
// gives the reason before its line for the file.
TEST_F(FileInfoReport, EveryRefusedFileIsNamedWithItsReason) {
  const fs::path folder = dir_ / "refused";
  fs::create_directories(folder);
  const std::vector<testsupport::RefusedFile> files = testsupport::MakeRefusedFiles(folder);
  TFileInfo window(nullptr);
  for (const testsupport::RefusedFile& file : files) {
    SCOPED_TRACE(file.Path.filename().string());
    ReportOn(window, file.Path);
    EXPECT_EQ(window.MemoLines(),
              (QStringList{QString::fromStdU16String(file.Reason), QString::fromStdU16String(window.OpenErrorText)}));
  }
  ScanFolderOf(window, folder);
  const QStringList memo = window.MemoLines();
  for (const testsupport::RefusedFile& file : files) {
    SCOPED_TRACE(file.Path.filename().string());
    const qsizetype at = memo.indexOf(u"Unable to open file \"%1\"."_s.arg(QString::fromStdString(file.Path.string())));
    ASSERT_GT(at, 0) << memo.join(u'|').toStdString();
    EXPECT_EQ(memo[at - 1], QString::fromStdU16String(file.Reason));
  }
}

// APE without its codec library: the warning (and no web page), then the no-reader text.
// The box comes while the task runs: its controls are disabled, and Stop is offered only
// when the work runs on a thread of its own.
TEST_F(FileInfoReport, MissingApeLibraryWarnsWhileTheTaskRuns) {
  testsupport::FakeUrlOpener pages;
  testsupport::WriteText(dir_ / "album.ape", "MAC ");
  TFileInfo window(nullptr);
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "inline");
    UseThread(threaded);
    bool stopOffered = !threaded;
    bool closable = true;
    boxes_.fake().OnShow = [&](const testsupport::FakeMessageBoxService::Shown&) {
      stopOffered = window.BTN_Stop->isEnabled();
      closable = window.CanClose || window.BTN_Choose->isEnabled();
    };
    const size_t before = boxes_.fake().Count();
    ReportOn(window, dir_ / "album.ape");
    ASSERT_EQ(boxes_.fake().Count(), before + 1);
    EXPECT_EQ(boxes_.fake().Calls().back().type, 16);
    EXPECT_EQ(stopOffered, threaded);
    EXPECT_FALSE(closable);
    EXPECT_EQ(window.MemoLines(), QStringList{ToQString(window.NewErrorText)});
    EXPECT_FALSE(window.BTN_Stop->isEnabled());
  }
  EXPECT_TRUE(pages.opened.empty());
}

TEST_F(FileInfoReport, ThreadedReportEndsAsAnInlineOne) {
  REQUIRE_AUDIO_TOOLS();
  ASSERT_TRUE(testsupport::MakeGoodSources(dir_.path()));
  UseThread(true);
  TFileInfo window(nullptr);
  ReportOn(window, dir_ / "good.flac");
  EXPECT_EQ(window.MemoLines(), Expected(dir_ / "good.flac", true));
  EXPECT_FALSE(window.BTN_Stop->isEnabled());
  EXPECT_TRUE(window.BTN_Recurse->isEnabled());
}

// While the program is hidden in the notification area the progress goes to the tip: the
// share of all files of the task, so a single report after a scan starts again from 0.
TEST_F(FileInfoReport, TrayTipShowsTheShareOfTheTasksFiles) {
  TFileInfo window(nullptr);
  window.ApplicationShown = [] { return false; };
  const auto tip = [] { return TrayIconTip().substr(AppTitle().size()); };

  window.ScanStart();
  window.FilesTotal = 4;
  window.FilesDone = 3;
  window.OnInfoProgress(50, 100);
  EXPECT_EQ(tip(), u" - Recursive scan... (87.50%)");
  window.FilesTotal = 0;
  window.FilesDone = 0;
  window.OnInfoProgress(50, 100);
  EXPECT_EQ(tip(), u" - Recursive scan... (0.00%)") << "a zero total is 0 %";
  window.ScanEnd();

  window.FileName = dir_.u16("one.wav");
  window.InfoStart();
  window.OnInfoProgress(-1, -1);
  EXPECT_EQ(tip(), u" - Single scan... (Init)");
  window.OnInfoProgress(50, 100);
  EXPECT_EQ(tip(), u" - Single scan... (50.00%)");
  window.OnInfoProgress(100, 100);
  EXPECT_EQ(tip(), u" - Single scan... (100.00%)");
  window.InfoEnd();
  EXPECT_EQ(TrayIconTip(), AppTitle());

  // Shown, the same reports move the bar and the labels instead.
  window.ApplicationShown = [] { return true; };
  window.InfoStart();
  window.OnInfoProgress(-1, -1);
  EXPECT_EQ(window.LBL_CurFile->text(), u"Init..."_s);
  EXPECT_TRUE(window.LBL_Total->text().isEmpty());
  window.OnInfoProgress(30, 120);
  EXPECT_EQ(window.Progress_Single->value() * 4, window.Progress_Single->maximum());
  EXPECT_EQ(TrayIconTip(), AppTitle());
  window.InfoEnd();
}

}  // namespace
