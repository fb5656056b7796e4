// The end of a split from the main window, and its progress while it runs: "Split
// completed!" only when every ticked track was written whole, otherwise a warning that
// counts the ticked tracks written whole, with damage and not at all, with the log window
// open and in front; no playlist or sheet when nothing was written; both bars moving.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeWidget>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/log/TLogWindow.h"
#include "app/main/TTrackGrid.h"
#include "app/tasks/TAnyThread.h"
#include "app/tasks/UiThread.h"
#include "audio/ape/Ape_Library.h"
#include "platform/MessageBoxService.h"
#include "sheetwork/split/SplitJob.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"
#include "tests/app/split/AlbumFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::U16;
using testsupport::U8;

constexpr int CompletedBox = MB_SYSTEMMODAL | MB_ICONINFORMATION;
constexpr int WarningBox = MB_SYSTEMMODAL | MB_ICONWARNING;

// Calls `hook` once, on the user-interface thread, when the split's start step disables the
// grid: the job exists and its work has not begun.
class SplitStartHook : public QObject {
public:
  SplitStartHook(TMain& window, std::function<void(SplitJob&)> hook) : window_(window), hook_(std::move(hook)) {
    window_.Grid->installEventFilter(this);
  }
  ~SplitStartHook() override { window_.Grid->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && !window_.Grid->isEnabled() && window_.Job && hook_) {
      hook_(*window_.Job);
      hook_ = nullptr;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TMain& window_;
  std::function<void(SplitJob&)> hook_;
};

// A folder that refuses new entries even to the superuser (who passes permissions): the
// immutable flag. False when the file system or the process cannot set it.
bool SetImmutable(const fs::path& folder, bool on) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// A folder no split can write into: read-only for an ordinary user, immutable for root.
bool MakeUnwritable(const fs::path& folder) {
  if (geteuid() != 0) return chmod(folder.c_str(), 0555) == 0;
  return SetImmutable(folder, true);
}
void MakeWritable(const fs::path& folder) {
  if (geteuid() == 0) SetImmutable(folder, false);
  chmod(folder.c_str(), 0755);
}

// A sheet of `count` one-second tracks over the album's audio.
std::string SheetOfTracks(int count) {
  std::string sheet = "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\nFILE \"%AUDIO%\" WAVE\r\n";
  for (int i = 1; i <= count; ++i) {
    char track[96];
    std::snprintf(track, sizeof track, "  TRACK %02d AUDIO\r\n    TITLE \"T%d\"\r\n    INDEX 01 00:%02d:00\r\n", i, i,
                  i - 1);
    sheet += track;
  }
  return sheet;
}

std::string Counts(const char* lead, int written, int ticked, int whole, int damaged, int notWritten) {
  return std::string(lead) + ": " + std::to_string(written) + " of " + std::to_string(ticked) +
         " ticked track(s) were written (" + std::to_string(whole) + " whole, " + std::to_string(damaged) +
         " with damage), " + std::to_string(notWritten) + " not at all.";
}

class MainWindowSplitEnd : public testsupport::MainWindowFixture {
protected:
  static bool Idle(const TMain& window) { return window.CanClose && window.Job == nullptr; }

  // A shown window with a generated WAVE album opened and measured.
  std::unique_ptr<TMain> ShownWithAlbum(const std::string& sheet = albumtest::DefaultSheet) {
    album_ = albumtest::MakeAlbum(dir_ / "album", albumtest::Format::Wave, sheet);
    EXPECT_TRUE(album_.Ok);
    auto window = Start();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->OpenSheet(U16(album_.Sheet.string()), 1252, TE_Detect);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Idle(*window) && window->BTN_Split->isEnabled(); }));
    return window;
  }

  // Clicks the split button with `out` as the chosen folder and waits for the end.
  void Split(TMain& window, const fs::path& out) {
    chooser_.answers.push_back(U16(out.string()));
    QTest::mouseClick(window.BTN_Split, Qt::LeftButton);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(window); }));
  }

  std::vector<std::string> TrackFiles(const fs::path& out) {
    std::vector<std::string> tracks;
    for (const std::string& name : albumtest::Listing(out))
      if (name.size() > 4 && name.substr(name.size() - 4) == ".wav") tracks.push_back(name);
    return tracks;
  }

  albumtest::Album album_;
};

// Writes that fail (a folder nobody may write into, a file-size limit under which only the
// smaller tracks fit) end with the warning and the right counts, never "Split completed!",
// and the log window lists what failed.
TEST_F(MainWindowSplitEnd, FailedWritesEndWithTheWarningAndTheirCounts) {
  const auto window = ShownWithAlbum();
  // The tracks' sizes from a sound split, which says it completed.
  const fs::path sound = dir_ / "sound";
  Split(*window, sound);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(U8(Boxes()[0].text), "Split completed!");
  EXPECT_EQ(Boxes()[0].type, CompletedBox);
  EXPECT_FALSE(window->LogWindow->isVisible());
  std::vector<uintmax_t> sizes;
  for (const std::string& track : TrackFiles(sound)) sizes.push_back(fs::file_size(sound / track));
  ASSERT_EQ(sizes.size(), 3u);
  const uintmax_t limit = (*std::min_element(sizes.begin(), sizes.end()) + *std::max_element(sizes.begin(), sizes.end())) / 2;
  const int fitting = static_cast<int>(std::count_if(sizes.begin(), sizes.end(), [&](uintmax_t s) { return s < limit; }));
  ASSERT_GT(fitting, 0);
  ASSERT_LT(fitting, 3);

  struct Case {
    const char* Name;
    std::function<bool(const fs::path&)> Arrange;  // false: the case cannot be made here
    std::function<void(const fs::path&)> Undo;
    int Written;
  };
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const std::vector<Case> cases = {
      {"read-only folder", [](const fs::path& out) { return MakeUnwritable(out); }, MakeWritable, 0},
      {"file-size limit",
       [&](const fs::path&) {
         struct rlimit tight = before;
         tight.rlim_cur = limit;
         return setrlimit(RLIMIT_FSIZE, &tight) == 0;
       },
       [&](const fs::path&) { setrlimit(RLIMIT_FSIZE, &before); }, fitting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const size_t shownBefore = Boxes().size();
    window->LogWindow->hide();
    const fs::path out = dir_ / c.Name;
    fs::create_directories(out);
    if (!c.Arrange(out)) {
      // The superuser on a file system without the immutable flag: no folder refuses him.
      c.Undo(out);
      std::cout << "[ NOTE ] " << c.Name << ": cannot be made here, not checked\n";
      continue;
    }
    Split(*window, out);
    c.Undo(out);
    ASSERT_EQ(Boxes().size(), shownBefore + 1);
    EXPECT_EQ(U8(Boxes().back().text), Counts("The split ended with problems", c.Written, 3, c.Written, 0, 3 - c.Written));
    EXPECT_EQ(Boxes().back().type, WarningBox);
    EXPECT_EQ(static_cast<int>(TrackFiles(out).size()), c.Written);
    ASSERT_TRUE(window->LogWindow->isVisible());
    EXPECT_EQ(window->LogWindow->Counts[LOG_Error], 3 - c.Written);
    // Nothing half-written is left, and no playlist or sheet of nothing.
    if (c.Written == 0) {
      EXPECT_TRUE(albumtest::Listing(out).empty());
    }
    for (const std::string& name : albumtest::Listing(out)) EXPECT_NE(name[0], '.') << name;
  }
}

// The log window, open behind the main window, comes forward at the end of a split into a
// folder nobody may write into: it is the active window. Its Description column takes the
// window's room, and each row's tip holds the row's whole description.
TEST_F(MainWindowSplitEnd, AFailedSplitBringsTheLogForward) {
  const auto window = ShownWithAlbum();
  TLogWindow& log = *window->LogWindow;
  log.ShowLog(nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
  window->raise();
  window->activateWindow();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == window.get(); }));
  const fs::path out = dir_ / "read-only";
  fs::create_directories(out);
  if (!MakeUnwritable(out)) {
    MakeWritable(out);
    GTEST_SKIP() << "no folder refuses this user here";
  }
  Split(*window, out);
  MakeWritable(out);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].type, WarningBox);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == &log; }));

  ASSERT_EQ(log.Log->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const QTreeWidgetItem& row = *log.Log->topLevelItem(i);
    const QString whole = row.text(TLogWindow::DescriptionColumn);
    EXPECT_TRUE(whole.contains(QString::fromStdString(out.string()))) << whole.toStdString();
    for (int column = 0; column < 3; ++column) EXPECT_EQ(row.toolTip(column), whole);
  }
  // The tip as shown, over the first row's Description cell.
  QTreeWidgetItem* first = log.Log->topLevelItem(0);
  const QRect cell = log.Log->visualItemRect(first).intersected(
      QRect(log.Log->header()->sectionViewportPosition(TLogWindow::DescriptionColumn), 0,
            log.Log->header()->sectionSize(TLogWindow::DescriptionColumn), log.Log->viewport()->height()));
  QHelpEvent help(QEvent::ToolTip, cell.center(), log.Log->viewport()->mapToGlobal(cell.center()));
  QCoreApplication::sendEvent(log.Log->viewport(), &help);
  EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), first->text(TLogWindow::DescriptionColumn));
  QToolTip::hideText();

  // The column takes what the other two leave, and grows with the window.
  const QHeaderView& header = *log.Log->header();
  const auto others = [&] { return header.sectionSize(TLogWindow::SeverityColumn) + header.sectionSize(TLogWindow::LineColumn); };
  EXPECT_EQ(header.sectionSize(TLogWindow::DescriptionColumn) + others(), log.Log->viewport()->width());
  const int before = header.sectionSize(TLogWindow::DescriptionColumn);
  log.resize(log.width() + 300, log.height());
  testsupport::DrainEvents();
  EXPECT_EQ(header.sectionSize(TLogWindow::DescriptionColumn), before + 300);
}

// A twelve-track sheet stopped after its seventh track: the count is of the sheet's twelve
// tracks, and the lists name the seven.
TEST_F(MainWindowSplitEnd, AStopAfterSevenOfTwelveSaysSo) {
  const auto window = ShownWithAlbum(SheetOfTracks(12));
  ASSERT_EQ(window->TrackCount, 12);
  Cfg->CHK_Thread->setChecked(true);
  const SplitStartHook hook(*window, [](SplitJob& job) {
    // The stop button's request, made as the eighth track is asked for.
    job.StopRequested = [&job] {
      if (job.WrittenTracks().size() >= 7 && TAnyThread::Current()) TAnyThread::Current()->RequestStop();
      return TaskStopRequested();
    };
  });
  const fs::path out = dir_ / "out";
  Split(*window, out);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(U8(Boxes()[0].text), Counts("The split was stopped", 7, 12, 7, 0, 5));
  EXPECT_EQ(Boxes()[0].type, WarningBox);
  EXPECT_EQ(TrackFiles(out).size(), 7u);
  std::string listed = "#M3U\r\n";
  for (int i = 1; i <= 7; ++i) listed += "(0" + std::to_string(i) + ") [Band] T" + std::to_string(i) + ".wav\r\n";
  EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc.m3u"), listed);
}

// A 30 s WMA album of three tracks cut short at 60 %, inside its last track: all three
// are written, the third up to the cut with a row that says so, and the end is the warning,
// with one thread ("Idle") as with every core ("Normal").
TEST_F(MainWindowSplitEnd, AWmaAlbumCutShortInsideItsLastTrackEndsWithTheWarning) {
  if (!testsupport::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
  const fs::path album = dir_ / "album";
  fs::create_directories(album);
  ASSERT_TRUE(albumtest::MakeAudioFile(album / "album.wma", 30));
  std::vector<uint8_t> bytes = testsupport::ReadBytes(album / "album.wma");
  bytes.resize(bytes.size() * 6 / 10);
  testsupport::WriteBytes(album / "album.wma", bytes);
  testsupport::WriteText(album / "album.cue",
                         "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\nFILE \"album.wma\" WAVE\r\n"
                         "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
                         "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 01 00:08:00\r\n"
                         "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 01 00:17:08\r\n");
  const auto window = Start();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->OpenSheet(U16((album / "album.cue").string()), 1252, TE_Detect);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window) && window->BTN_Split->isEnabled(); }));
  Cfg->CHK_Thread->setChecked(true);
  for (const int priority : {0, 3}) {
    SCOPED_TRACE(priority);
    Cfg->CMB_Thread->setCurrentIndex(priority);
    const size_t shownBefore = Boxes().size();
    window->LogWindow->hide();
    const fs::path out = dir_ / ("out" + std::to_string(priority));
    Split(*window, out);
    ASSERT_EQ(Boxes().size(), shownBefore + 1);
    EXPECT_EQ(U8(Boxes().back().text), Counts("The split ended with problems", 3, 3, 2, 1, 0));
    EXPECT_EQ(Boxes().back().type, WarningBox);
    const std::vector<std::string> listed = albumtest::Listing(out);
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const std::string& name) { return name.ends_with(".wma"); }),
              3);
    const TLogWindow& log = *window->LogWindow;
    ASSERT_TRUE(log.isVisible());
    ASSERT_EQ(log.Log->topLevelItemCount(), 1);
    const std::string row = log.Log->topLevelItem(0)->text(TLogWindow::DescriptionColumn).toStdString();
    EXPECT_EQ(row.rfind("Track 03 was written with damage (audio ends early at ", 0), 0u) << row;
  }
}

// Without the codec library an APE sheet writes nothing: the output folder stays empty (no
// playlist, no sheet that list nothing), and the end is a warning.
TEST_F(MainWindowSplitEnd, NoCodecLibraryLeavesTheFolderEmpty) {
  const auto window = Start();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  if (IsApeLibraryLoaded()) GTEST_SKIP() << "the codec library is loaded here";
  testsupport::WriteText(dir_ / "disc.ape", "MAC ");
  const std::u16string sheet = WriteFile("disc.cue",
                                         "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\nFILE \"disc.ape\" WAVE\r\n"
                                         "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
  window->OpenSheet(sheet, 1252, TE_Detect);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window); }));
  ASSERT_TRUE(window->BTN_Split->isEnabled());
  const fs::path out = dir_ / "out";
  Split(*window, out);
  EXPECT_TRUE(fs::is_directory(out));
  EXPECT_TRUE(albumtest::Listing(out).empty());
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(U8(Boxes().back().text), Counts("The split ended with problems", 0, 1, 0, 0, 1));
  EXPECT_EQ(Boxes().back().type, WarningBox);
}

// Both bars, sampled while the split runs (one FILE, so the upper bar moves within it):
// they start empty, pass through values between empty and full, never go back, and are
// full at the end; before any task they are empty.
TEST_F(MainWindowSplitEnd, BothBarsMoveDuringASplit) {
  const auto window = ShownWithAlbum(SheetOfTracks(10));
  window->FillGrid(true);  // no sheet: nothing done
  for (QProgressBar* bar : {window->BAR_Total, window->BAR_Current}) {
    EXPECT_EQ(bar->value(), bar->minimum());
  }
  window->OpenSheet(U16(album_.Sheet.string()), 1252, TE_Detect);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Idle(*window) && window->BTN_Split->isEnabled(); }));
  Cfg->CHK_Thread->setChecked(true);

  struct Sample {
    double Total;
    double Current;
  };
  std::mutex lock;
  std::vector<Sample> samples;
  const auto share = [](const QProgressBar* bar) {
    return bar->maximum() > bar->minimum() ? static_cast<double>(bar->value() - bar->minimum()) /
                                                 (bar->maximum() - bar->minimum())
                                           : -1.0;
  };
  TMain* shown = window.get();
  const SplitStartHook hook(*window, [&](SplitJob& job) {
    job.StopRequested = [&, shown] {
      // What the window shows at this moment of the work, read on its own thread.
      CallOnUi([&] {
        std::lock_guard guard(lock);
        samples.push_back({share(shown->BAR_Total), share(shown->BAR_Current)});
      });
      return TaskStopRequested();
    };
  });
  Split(*window, dir_ / "out");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(U8(Boxes()[0].text), "Split completed!");
  ASSERT_FALSE(samples.empty());
  EXPECT_LE(samples.front().Total, 0.05);
  const auto between = [](double v) { return v > 0.0 && v < 1.0; };
  int totalBetween = 0;
  int currentBetween = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    totalBetween += between(samples[i].Total) ? 1 : 0;
    currentBetween += between(samples[i].Current) ? 1 : 0;
    if (i > 0) {
      EXPECT_GE(samples[i].Total, samples[i - 1].Total) << "sample " << i;
    }
  }
  EXPECT_GE(totalBetween, 2);
  EXPECT_GE(currentBetween, 2);
  for (QProgressBar* bar : {window->BAR_Total, window->BAR_Current}) {
    EXPECT_EQ(bar->value(), bar->maximum());
  }
}

}  // namespace
