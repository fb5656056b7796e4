// Opening and splitting from the main window as a user does it: the open command, drops,
// the chooser for a missing file, the detection, the log's line shown in the sheet, the
// split button with its folder chooser, the stop button and the end message; and the
// example album of the run command split by a newcomer.
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>

#include "app/config/TCfg.h"
#include "app/log/TLogWindow.h"
#include "app/dialogs/TPreviewText.h"
#include "app/main/TTrackGrid.h"
#include "app/config/TheConfig.h"
#include "app/program/AppValues.h"
#include "app/program/QtText.h"
#include "app/program/TrayIcon.h"
#include "language/TheLanguage.h"
#include "platform/MessageBoxService.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/common/MusepackSv8.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MainWindowFixture;
using testsupport::U16;
using testsupport::U8;

class MainWindowSplit : public MainWindowFixture {
 protected:
  std::unique_ptr<TMain> Shown() {
    auto window = Start();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }
  // The window is enabled again once a task's end step has run.
  static bool Idle(const TMain& window) { return window.CanClose && window.Job == nullptr; }

  // A shown window with a generated WAVE album opened and measured.
  std::unique_ptr<TMain> ShownWithAlbum() {
    album_ = albumtest::MakeAlbum(dir_ / "album", albumtest::Format::Wave);
    EXPECT_TRUE(album_.Ok);
    auto window = Shown();
    window->OpenSheet(U16(album_.Sheet.string()), 1252, TE_Detect);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Idle(*window) && window->BTN_Split->isEnabled(); }));
    return window;
  }

  albumtest::Album album_;

  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(MainWindowSplit, OpeningFindsTheAudioAndMeasuresIt) {
  const auto window = ShownWithAlbum();
  EXPECT_EQ(window->TrackCount, 3);
  EXPECT_EQ(window->Grid->rowCount(), 3);
  // The last track's length needs the file's, which the detection measured.
  EXPECT_EQ(window->Grid->item(2, 4)->text(), QStringLiteral("00:03"));
  EXPECT_EQ(window->BAR_Total->value(), window->BAR_Total->maximum());
  EXPECT_FALSE(window->IsModified);
  EXPECT_TRUE(Boxes().empty());
}

// The parser's messages about a sheet that still opens come up in the log window.
TEST_F(MainWindowSplit, TheParsersMessagesComeUpInTheLogWindow) {
  album_ = albumtest::MakeAlbum(dir_ / "album", albumtest::Format::Wave,
                                std::string("TITLE \"Again\"\r\n") + albumtest::DefaultSheet);
  ASSERT_TRUE(album_.Ok);
  const auto window = Shown();
  window->OpenSheet(U16(album_.Sheet.string()), 1252, TE_Detect);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window) && window->BTN_Split->isEnabled(); }));
  EXPECT_EQ(window->TrackCount, 3);
  ASSERT_TRUE(window->LogWindow->isVisible());
  ASSERT_EQ(window->LogWindow->Log->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = window->LogWindow->Log->topLevelItem(0);
  EXPECT_EQ(row->text(TLogWindow::SeverityColumn), QStringLiteral("Warning"));
  EXPECT_EQ(row->text(TLogWindow::DescriptionColumn),
            QStringLiteral("\"TITLE\" command already processed for current CUE sheet file!"));
  EXPECT_EQ(row->text(TLogWindow::LineColumn), QStringLiteral("3"));
}

TEST_F(MainWindowSplit, AMissingFileIsAskedForThenReported) {
  const auto window = Shown();
  const std::u16string sheet =
      WriteFile("gone.cue", "FILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  window->OpenSheet(sheet, 1252, TE_Detect);
  ASSERT_EQ(chooser_.asked.size(), 1u);
  EXPECT_EQ(U8(chooser_.asked[0].title), "Find audio file \"gone.wav\"...");
  EXPECT_EQ(U8(chooser_.asked[0].start), dir_.path().string() + "/");
  EXPECT_EQ(U8(chooser_.asked[0].filter).rfind("All supported audio file (*.mp3;", 0), 0u);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].type, 16);
  EXPECT_FALSE(window->IsLoaded());
  EXPECT_FALSE(window->BTN_Split->isEnabled());
}

// A sheet whose file is a Musepack stream the reader names and does not cut: the opening
// shows that message, captioned with the file's name.
TEST_F(MainWindowSplit, AFileOfAKindNotCutIsNamedWhenTheSheetOpens) {
  const fs::path audio = testsupport::MakeSv8Musepack(dir_.path());
  if (audio.empty()) GTEST_SKIP() << "mpcenc missing";
  const auto window = Shown();
  const std::u16string sheet =
      WriteFile("sv8.cue", "FILE \"sv8.mpc\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  window->OpenSheet(sheet, 1252, TE_Detect);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window); }));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"sv8.mpc");
  EXPECT_EQ(boxes[0].text, testsupport::Sv8Refusal);
  EXPECT_EQ(boxes[0].type, 16);
}

TEST_F(MainWindowSplit, DropsOpenTheFirstCueSheet) {
  const albumtest::Album album = albumtest::MakeAlbum(dir_ / "album", albumtest::Format::Wave);
  ASSERT_TRUE(album.Ok);
  const fs::path upper = album.Folder / "ALBUM.CUE";
  fs::rename(album.Sheet, upper);
  const auto window = Shown();

  window->OnDropFiles({u"/x/abcd", u"/x/notes.txt", u".cue"});
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Can't find a .CUE file!"});
  EXPECT_FALSE(window->IsLoaded());

  window->OnDropFiles({u"/x/notes.txt", U16(upper.string())});
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window) && window->IsLoaded(); }));
  EXPECT_EQ(window->TrackCount, 3);

  // Nothing is opened while a task runs.
  window->CanClose = false;
  window->OnDropFiles({u"/x/other.txt"});
  EXPECT_EQ(Boxes().size(), 1u);
  window->CanClose = true;
}

TEST_F(MainWindowSplit, ALogEntryShowsItsLineOfTheSheet) {
  const auto window = Shown();
  // The entry of line 3 (as a double click on it in the log window reports it).
  const std::u16string sheet =
      WriteFile("warn.cue", "TITLE \"T\"\nFILE \"a.wav\" WAVE\nCATALOG 12\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  window->SheetPath = sheet;
  QString selected;
  dialogs_.steps.push_back([&](QDialog& box) {
    const auto* preview = box.findChild<TPreviewText*>();
    if (preview) selected = preview->Memo->textCursor().selectedText();
    EXPECT_EQ(U8(FromQString(box.windowTitle())), U8(sheet));
    return true;
  });
  window->MyOnLogAction(LOG_Warning, u"x", 3);
  EXPECT_EQ(dialogs_.runs, 1);
  EXPECT_EQ(selected, QStringLiteral("CATALOG 12"));
  window->MyOnLogAction(LOG_Warning, u"x", -1);
  EXPECT_EQ(dialogs_.runs, 1);
}

// A split of a WAVE album from the window, threaded and inline: the chooser for the
// output folder, the files, the window enabled again, the tip back, and the end message once.
TEST_F(MainWindowSplit, TheSplitButtonSplitsAndTheEndIsShownOnce) {
  const albumtest::Album album = albumtest::MakeAlbum(dir_ / "album", albumtest::Format::Wave);
  ASSERT_TRUE(album.Ok);
  for (bool threaded : {true, false}) {
    SCOPED_TRACE(threaded ? "threaded" : "inline");
    const size_t before = Boxes().size();
    const auto window = Shown();
    Cfg->CHK_Thread->setChecked(threaded);
    window->OpenSheet(U16(album.Sheet.string()), 1252, TE_Detect);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window) && window->BTN_Split->isEnabled(); }));
    const fs::path out = dir_ / (threaded ? "threaded" : "inline");
    chooser_.answers.push_back(U16(out.string()));
    QTest::mouseClick(window->BTN_Split, Qt::LeftButton);
    if (threaded) {
      EXPECT_TRUE(window->BTN_Stop->isVisible() || Idle(*window));
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window); }));
    EXPECT_EQ(U8(window->OutputFolder), out.string() + "/");
    EXPECT_EQ(albumtest::Listing(out),
              (std::vector<std::string>{"(01) [Band] One.wav", "(02) [Band] Two.wav", "(03) [Band] Three.wav",
                                        "[Band] Disc.cue", "[Band] Disc.m3u"}));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(U8(boxes.back().text), "Split completed!");
    EXPECT_EQ(boxes.back().type, 4160);
    EXPECT_TRUE(window->BTN_Split->isVisible());
    EXPECT_FALSE(window->BTN_Stop->isVisible());
    EXPECT_TRUE(window->BTN_Split->isEnabled());
    EXPECT_TRUE(window->Grid->isEnabled());
    EXPECT_EQ(window->Worker, nullptr);
    EXPECT_EQ(TrayIconTip(), AppTitle());
    // Nothing failed, so no log comes up.
    EXPECT_FALSE(window->LogWindow->isVisible());
    EXPECT_EQ(window->LogWindow->Log->topLevelItemCount(), 0);
  }
}

// With the window hidden in the notification area, the icon's tip shows the split's
// progress, and the title alone once the split has ended.
TEST_F(MainWindowSplit, AHiddenSplitShowsItsProgressInTheIconsTip) {
  const auto window = ShownWithAlbum();
  window->HasTrayIcon = true;  // the offscreen desktop has no notification area
  window->setWindowState(Qt::WindowMinimized);
  ASSERT_FALSE(window->isVisible());
  std::vector<std::u16string> tips;
  TrayIconWatchTip([&tips](const std::u16string& tip) { tips.push_back(tip); });
  chooser_.answers.push_back(U16((dir_ / "hidden").string()));
  window->BTN_SplitClick();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window); }));
  TrayIconWatchTip({});
  const std::u16string progress = AppTitle() + u" - " + TheLanguage->GetTrayText(1) + u" [";
  EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [&](const std::u16string& tip) { return tip.starts_with(progress); }))
      << "no progress among " << tips.size() << " tips";
  auto* icon = window->findChild<QSystemTrayIcon*>();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->icon().isNull());
  EXPECT_EQ(icon->toolTip(), ToQString(AppTitle()));
}

// A track that cannot be written (a folder holds its name, and existing files may be
// replaced): the others are written, the log window lists the failed one as an error
// with its output path, and the end message still comes once.
TEST_F(MainWindowSplit, ATrackThatCannotBeWrittenIsShownInTheLog) {
  const auto window = ShownWithAlbum();
  Cfg->CHK_NoOverwrite->setChecked(false);
  const fs::path out = dir_ / "out";
  fs::create_directories(out / "(02) [Band] Two.wav");
  chooser_.answers.push_back(U16(out.string()));
  QTest::mouseClick(window->BTN_Split, Qt::LeftButton);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window); }));
  EXPECT_TRUE(fs::is_regular_file(out / "(01) [Band] One.wav"));
  EXPECT_TRUE(fs::is_regular_file(out / "(03) [Band] Three.wav"));
  ASSERT_TRUE(window->LogWindow->isVisible());
  ASSERT_EQ(window->LogWindow->Log->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = window->LogWindow->Log->topLevelItem(0);
  EXPECT_EQ(row->text(TLogWindow::SeverityColumn), QStringLiteral("Error"));
  EXPECT_EQ(U8(FromQString(row->text(TLogWindow::DescriptionColumn))),
            "Track 02 was not written (its file could not be created, written or completed): \"" +
                (out / "(02) [Band] Two.wav").string() + "\"");
  EXPECT_EQ(window->LogWindow->Counts[LOG_Error], 1);
  // Not every track was written: the end is a warning that says so.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(U8(Boxes()[0].text),
            "The split ended with problems: 2 of 3 ticked track(s) were written (2 whole, 0 with damage), 1 not at all.");
  EXPECT_EQ(Boxes()[0].type, MB_SYSTEMMODAL | MB_ICONWARNING);
}

TEST_F(MainWindowSplit, ACancelledFolderChooserSplitsNothing) {
  const auto window = ShownWithAlbum();
  const std::u16string folderBefore = window->OutputFolder;
  QTest::mouseClick(window->BTN_Split, Qt::LeftButton);
  ASSERT_EQ(chooser_.asked.size(), 1u);
  EXPECT_EQ(U8(chooser_.asked[0].title), "Select an output directory:");
  EXPECT_EQ(window->OutputFolder, folderBefore);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(albumtest::Listing(album_.Folder), (std::vector<std::string>{"album.cue", "album.wav"}));
}

// With no track ticked the split asks for no folder, writes nothing and says why.
TEST_F(MainWindowSplit, NoTickedTrackIsRefusedBeforeAnythingIsWritten) {
  const auto window = ShownWithAlbum();
  window->SetSelection(window->SelectionCount(), 0);
  chooser_.answers.push_back(U16((dir_ / "out").string()));
  QTest::mouseClick(window->BTN_Split, Qt::LeftButton);
  EXPECT_TRUE(chooser_.asked.empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(U8(Boxes()[0].text), "No track is ticked: there is nothing to split.");
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// The stop button of a threaded split: whatever was finished stays, nothing half-written
// is left, the lists name exactly the finished tracks, and the end comes once.
TEST_F(MainWindowSplit, TheStopButtonEndsTheSplit) {
  const auto window = ShownWithAlbum();
  const fs::path out = dir_ / "out";
  chooser_.answers.push_back(U16(out.string()));
  QTest::mouseClick(window->BTN_Split, Qt::LeftButton);
  if (window->BTN_Stop->isVisible()) QTest::mouseClick(window->BTN_Stop, Qt::LeftButton);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window); }));
  EXPECT_EQ(Boxes().size(), 1u);
  const std::vector<std::string> files = albumtest::Listing(out);
  std::string listed = "#M3U\r\n";
  int written = 0;
  for (const std::string& file : files)
    if (file.size() > 4 && file.substr(file.size() - 4) == ".wav") {
      listed += file + "\r\n";
      ++written;
    }
  // The end says what happened: a stop is never reported as a completed split, and the
  // count is of the sheet's tracks.
  const int tracks = window->TrackCount;
  const std::string stopped = "The split was stopped: " + std::to_string(written) + " of " + std::to_string(tracks) +
                              " ticked track(s) were written (" + std::to_string(written) + " whole, 0 with damage), " +
                              std::to_string(tracks - written) + " not at all.";
  const std::string shown = U8(Boxes().back().text);
  EXPECT_TRUE(shown == stopped || (shown == "Split completed!" && written == tracks)) << shown;
  // A playlist only when a track was written.
  if (written > 0) {
    EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc.m3u"), listed);
  } else {
    EXPECT_FALSE(fs::exists(out / "[Band] Disc.m3u"));
  }
  for (const std::string& file : files) EXPECT_NE(file[0], '.') << "a temporary file was left: " << file;
}

// What a newcomer does: the run command's example album opened from the command line,
// the split button, a folder, and the tracks appear.
TEST_F(MainWindowSplit, TheExampleAlbumOfTheRunCommand) {
  REQUIRE_TOOL("sox");
  const auto made = testsupport::Run(
      "bash " + testsupport::ShellQuote((testsupport::SourceDir() / "scripts/make-example-album.sh").string()) + " " +
      testsupport::ShellQuote((dir_ / "example").string()));
  ASSERT_EQ(made.exitCode, 0);
  std::string sheet = made.output;
  while (!sheet.empty() && (sheet.back() == '\n' || sheet.back() == '\r')) sheet.pop_back();
  ASSERT_TRUE(fs::exists(sheet));

  const auto window = Start({QStringLiteral("korvalin"), QString::fromStdString(sheet)});
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window) && window->BTN_Split->isEnabled(); }));
  EXPECT_EQ(window->Grid->rowCount(), 3);
  EXPECT_EQ(window->Grid->item(2, 3)->text(), QStringLiteral("High Tone & Echo"));

  // The chooser starts in the album's folder; the newcomer picks a new folder beside it.
  const fs::path out = dir_ / "My Tracks";
  chooser_.answers.push_back(U16(out.string()));
  QTest::mouseClick(window->BTN_Split, Qt::LeftButton);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window); }));
  ASSERT_EQ(chooser_.asked.size(), 1u);
  EXPECT_EQ(U8(chooser_.asked[0].title), "Select an output directory:");
  EXPECT_EQ(U8(chooser_.asked[0].start), fs::path(sheet).parent_path().string() + "/");
  const std::vector<std::string> tracks = {"(01) [The Example Ensemble] Low Tone.wav",
                                           "(02) [Ada Example] Middle Tone.wav",
                                           "(03) [The Example Ensemble] High Tone & Echo.wav"};
  EXPECT_EQ(albumtest::Listing(out),
            (std::vector<std::string>{tracks[0], tracks[1], tracks[2], "[The Example Ensemble] Three Short Tones.cue",
                                      "[The Example Ensemble] Three Short Tones.m3u"}));
  EXPECT_EQ(U8(Boxes().back().text), "Split completed!");
  EXPECT_EQ(Boxes().size(), 1u);

  // Each track is its stretch of the album as ffmpeg decodes both: up to the second track's
  // pregap at 3.8 s, from 4 s to 8 s, and from 8 s to the end.
  if (testsupport::HaveTool("ffmpeg")) {
    const auto decoded = albumtest::DecodePcm(
        {fs::path(sheet).replace_extension(".wav"), out / tracks[0], out / tracks[1], out / tracks[2]});
    const std::vector<std::pair<double, double>> stretches = {{0.0, 3.8}, {4.0, 8.0}, {8.0, 12.0}};
    ASSERT_EQ(decoded[0].size(), static_cast<size_t>(albumtest::SampleAt(12.0) * albumtest::PcmFrameBytes));
    for (size_t i = 0; i < tracks.size(); ++i) {
      SCOPED_TRACE(tracks[i]);
      EXPECT_TRUE(decoded[i + 1] == albumtest::PcmSlice(decoded[0], albumtest::SampleAt(stretches[i].first),
                                                        albumtest::SampleAt(stretches[i].second)));
    }
  }
  EXPECT_FALSE(window->LogWindow->isVisible());

  // To look at the window after the split by eye (under Xvfb): KORVALIN_SPLIT_SCREENSHOT
  // names the picture to write.
  const QString picture = qEnvironmentVariable("KORVALIN_SPLIT_SCREENSHOT");
  if (!picture.isEmpty()) {
    EXPECT_TRUE(window->grab().save(picture));
  }
}

}  // namespace
