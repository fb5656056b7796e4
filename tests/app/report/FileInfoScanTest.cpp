// The folder scan of the file report window: one report beside each audio file it could
// open, UTF-16LE with its byte-order mark and CR LF, and the summary of what it showed;
// links, empty, unreadable and read-only folders; a file of the user's under a report's
// name; stopping; closing refused while a task runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/program/QtText.h"
#include "app/report/FolderScan.h"
#include "app/report/ScanFolder.h"
#include "app/report/TFileInfoTexts.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/report/FileInfoFixture.h"
#include "tests/app/report/ReportTree.h"
#include "tests/common/Unprivileged.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;
using testsupport::U16;
using testsupport::U8;

namespace {

const QString kTime = u"Total scan time         = 00:00:01 (1 seconds)"_s;

QString Tot(int n) { return u"Total analyzed file(s)  = %1"_s.arg(n); }
QString Err(int n) { return u"Total erroneous file(s) = %1"_s.arg(n); }
QString OpenLine(const fs::path& file) {
  return u"Unable to open file \"%1\"."_s.arg(QString::fromStdString(file.string()));
}
QString InfoLine(const fs::path& file) {
  return u"File \"%1\" contains error."_s.arg(QString::fromStdString(file.string()));
}
QString UnwrittenLine(const fs::path& file) {
  return u"Unable to write report file \"%1\"."_s.arg(QString::fromStdString(file.string()));
}

// A file the scan wrote: its bytes begin with FF FE and end with CR LF, and iconv reads
// them as these lines, each ended by CR LF.
void ExpectUtf16Lines(const fs::path& file, const QStringList& lines) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  ASSERT_GE(bytes.size(), 2u) << file;
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  if (!lines.isEmpty()) {
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0x0D, 0, 0x0A, 0}));
  }
  std::string expected;
  for (const QString& line : lines) expected += line.toStdString() + "\r\n";
  EXPECT_EQ(testsupport::DecodeUtf16(file), expected) << file;
}

class FileInfoScan : public testsupport::FileInfoFixture {
protected:
  void MakeSources() {
    ASSERT_TRUE(testsupport::MakeGoodSources(sources_.path()));
    testsupport::MakeDamagedCopies(sources_.path(), sources_.path());
  }
  void Copy(const std::string& source, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(sources_ / source, to);
  }

  // The reports the scan left below the folder.
  static std::set<std::string> ReportsBelow(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.path().extension() == ".txt" && entry.path().filename() != U8(std::u16string(SummaryFileName)))
        found.insert(fs::relative(entry.path(), folder).string());
    }
    return found;
  }

  testsupport::TempDir sources_;
};

TEST_F(FileInfoScan, ReportsBesideEachFileAndTheSummaryOfWhatItShowed) {
  REQUIRE_AUDIO_TOOLS();
  REQUIRE_TOOL("iconv");
  MakeSources();
  const fs::path root = dir_ / "music";
  for (const char* name : {"good.wav", "good.flac", "good.mp3", "damaged.wav", "damaged.flac", "damaged.mp3", "bad.wav",
                           "bad.flac", "bad.mp3"})
    Copy(name, root / name);
  Copy("good.mp3", root / "song.MP3");
  Copy("good.mp3", root / "song.mp3x");
  Copy("good.wav", root / "sub" / "kept.wav");
  testsupport::WriteText(root / "sub" / "kept.wav.txt", "my own notes\n");
  Copy("good.flac", root / "sub" / "deeper" / "good.flac");
  fs::create_directories(root / "empty");
  fs::create_directory_symlink(root, root / "sub" / "loop");

  TFileInfo window(nullptr);
  ApplyTexts(&window);
  ScanFolderOf(window, root);

  // Files in the scan's order: the folder's own by extension, then the subfolders.
  const std::vector<fs::path> scanned = {
      root / "bad.mp3",      root / "damaged.mp3", root / "good.mp3",         root / "song.MP3",
      root / "bad.wav",      root / "damaged.wav", root / "good.wav",         root / "bad.flac",
      root / "damaged.flac", root / "good.flac",   root / "sub" / "kept.wav", root / "sub" / "deeper" / "good.flac"};
  QStringList summary;
  std::set<std::string> reports;
  int errors = 0;
  for (const fs::path& file : scanned) {
    const std::vector<std::u16string> lines = testsupport::ReaderReport(file, true);
    if (lines.empty()) {
      // The reader's reason comes before the line for the file.
      if (const std::u16string refusal = testsupport::ReaderRefusal(file); !refusal.empty())
        summary << QString::fromStdU16String(refusal);
      summary << OpenLine(file);
      ++errors;
      continue;
    }
    const fs::path report = file.string() + ".txt";
    if (file.filename() == "kept.wav") {
      summary << UnwrittenLine(report);
    } else {
      reports.insert(fs::relative(report, root).string());
      ExpectUtf16Lines(report, Lines(lines));
    }
    if (testsupport::ReaderFindsDamage(file, true)) {
      summary << InfoLine(file);
      ++errors;
    }
  }
  // What the scan must have found, whatever the readers say of the rest.
  for (const char* bad : {"bad.wav", "bad.flac", "bad.mp3"}) EXPECT_TRUE(summary.contains(OpenLine(root / bad)));
  for (const char* damaged : {"damaged.wav", "damaged.flac"}) EXPECT_TRUE(summary.contains(InfoLine(root / damaged)));
  EXPECT_FALSE(summary.contains(InfoLine(root / "good.wav")));
  EXPECT_TRUE(reports.contains("song.MP3.txt"));

  summary << u"---"_s << Tot(12) << Err(errors) << u"Total unwritten report(s) = 1"_s << kTime;
  EXPECT_EQ(window.MemoLines(), summary);
  reports.insert("sub/kept.wav.txt");  // the user's, still there
  EXPECT_EQ(ReportsBelow(root), reports);
  EXPECT_EQ(testsupport::ReadText(root / "sub" / "kept.wav.txt"), "my own notes\n") << "the user's file is kept";
  ExpectUtf16Lines(root / U8(std::u16string(SummaryFileName)), summary);

  EXPECT_EQ(window.LBL_Total->text(), u"12 / 12 "_s);
  EXPECT_EQ(window.Progress_Files->maximum(), 12);
  EXPECT_EQ(window.Progress_Files->value(), 12);
  EXPECT_EQ(ScanFolder, U16(root.string() + "/"));
  const auto boxes = boxes_.fake().Calls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type, 4160);
  EXPECT_EQ(boxes[0].text, u"Recursive scan completed!\nReport file \"" + U16(root.string()) + u"/" +
                               std::u16string(SummaryFileName) + u"\" was created.");

  // The next scan's chooser starts where this one was; our own reports are replaced.
  testsupport::WriteText(root / "good.wav.txt", "");
  ASSERT_TRUE(fs::remove(root / "sub" / "kept.wav.txt"));
  ScanFolderOf(window, root);
  ASSERT_EQ(chooser_.asked.size(), 2u);
  EXPECT_EQ(chooser_.asked[0].title, u"Select a directory for recursive scan:");
  EXPECT_EQ(chooser_.asked[1].start, U16(root.string() + "/"));
  // Every report of ours is replaced, also one whose reader's error lines come first; the
  // empty file is not ours.
  const QStringList unwritten = window.MemoLines().filter(u"Unable to write report file"_s);
  EXPECT_EQ(unwritten, QStringList{UnwrittenLine(root / "good.wav.txt")});
  ExpectUtf16Lines(root / "sub" / "kept.wav.txt", Lines(testsupport::ReaderReport(root / "sub" / "kept.wav", true)));
}

TEST_F(FileInfoScan, EmptyFolderStillGetsItsSummary) {
  REQUIRE_TOOL("iconv");
  fs::create_directories(dir_ / "empty");
  TFileInfo window(nullptr);
  ScanFolderOf(window, dir_ / "empty");
  const QStringList summary = {u"---"_s, Tot(0), Err(0), kTime};
  EXPECT_EQ(window.MemoLines(), summary);
  ExpectUtf16Lines(dir_ / "empty" / U8(std::u16string(SummaryFileName)), summary);
  ASSERT_EQ(boxes_.fake().Count(), 1u);
  EXPECT_NE(boxes_.fake().Calls()[0].text.find(u"was created"), std::u16string::npos);
}

// Run as an ordinary user, so that the folders' modes really refuse: a folder that cannot
// be read is noted and the scan goes on; a report that cannot be written is listed and
// counted, and the summary says so.
TEST_F(FileInfoScan, UnreadableAndReadOnlyFoldersAreNotedAndTheScanGoesOn) {
  REQUIRE_AUDIO_TOOLS();
  REQUIRE_TOOL("iconv");
  MakeSources();
  const fs::path root = dir_ / "tree";
  Copy("good.wav", root / "a.wav");
  Copy("good.wav", root / "readonly" / "b.wav");
  Copy("good.wav", root / "locked" / "c.wav");
  for (const auto& entry : fs::recursive_directory_iterator(root)) testsupport::GiveToUnprivileged(entry.path());
  testsupport::GiveToUnprivileged(root);
  testsupport::MakeReadOnly(root / "readonly");
  ASSERT_EQ(chmod((root / "locked").c_str(), 0), 0);

  FolderScanSetup setup;
  setup.Folder = U16(root.string() + "/");
  const int result = testsupport::RunUnprivileged([&] {
    const FolderScanResult scan = RunFolderScan(setup, {});
    return scan.Found == 2 && scan.Done == 2 && scan.Errors == 0 && scan.Unwritten == 1 && scan.SummaryWritten ? 0 : 1;
  });
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(fs::exists(root / "a.wav.txt"));
  EXPECT_FALSE(fs::exists(root / "readonly" / "b.wav.txt"));
  ExpectUtf16Lines(root / U8(std::u16string(SummaryFileName)),
                   {u"Unable to read folder \"%1/locked/\"."_s.arg(QString::fromStdString(root.string())),
                    UnwrittenLine(root / "readonly" / "b.wav.txt"), u"---"_s, Tot(2), Err(0),
                    u"Total unwritten report(s) = 1"_s, kTime});
}

// A stop requested before file n leaves the reports of the n - 1 files before it, and the
// summary counts them.
TEST_F(FileInfoScan, StopBeforeAFileLeavesTheReportsBeforeItAndTheSummary) {
  REQUIRE_AUDIO_TOOLS();
  MakeSources();
  for (const int n : {1, 3, 5}) {
    SCOPED_TRACE(n);
    testsupport::TempDir tree;
    for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav"}) Copy("good.wav", tree / name);
    FolderScanSetup setup;
    setup.Folder = tree.u16("");
    int done = 0;
    FolderScanEvents events;
    events.OnFileDone = [&done](int count) { done = count; };
    events.StopRequested = [&done, n] { return done >= n - 1; };
    const FolderScanResult scan = RunFolderScan(setup, events);
    const int kept = std::min(n - 1, 4);
    EXPECT_EQ(scan.Done, kept);
    EXPECT_EQ(ReportsBelow(tree.path()).size(), static_cast<size_t>(kept));
    EXPECT_TRUE(scan.SummaryWritten);
    EXPECT_TRUE(fs::exists(tree / U8(std::u16string(SummaryFileName))));
    EXPECT_EQ(QString::fromStdU16String(scan.SummaryLines.at(1)), Tot(kept));
  }
}

TEST_F(FileInfoScan, StopButtonEndsTheRunningScanAndSaysSo) {
  REQUIRE_AUDIO_TOOLS();
  MakeSources();
  for (int i = 0; i < 6; ++i) Copy("good.flac", dir_ / "tree" / (std::to_string(i) + ".flac"));
  UseThread(true);
  TFileInfo window(nullptr);
  ApplyTexts(&window);
  chooser_.answers.push_back(dir_.u16("tree"));
  window.BTN_Recurse->click();
  ASSERT_FALSE(window.CanClose);
  EXPECT_TRUE(window.BTN_Stop->isEnabled());
  EXPECT_FALSE(window.BTN_Choose->isEnabled());
  EXPECT_FALSE(window.CHK_Errors->isEnabled());
  window.BTN_Stop->click();
  ASSERT_TRUE(WaitForIdle(window));

  const QStringList memo = window.MemoLines();
  ASSERT_GE(memo.size(), 6);
  EXPECT_EQ(memo.mid(memo.size() - 2), (QStringList{u">>"_s, u"Stop"_s}));
  EXPECT_EQ(memo[memo.size() - 6], u"---"_s);
  // However far the work got before the stop reached it, the summary counts what it left.
  EXPECT_EQ(memo[memo.size() - 5], Tot(static_cast<int>(ReportsBelow(dir_ / "tree").size())));
  EXPECT_TRUE(fs::exists(dir_ / "tree" / U8(std::u16string(SummaryFileName))));
  EXPECT_FALSE(window.BTN_Stop->isEnabled());
  EXPECT_TRUE(window.BTN_Choose->isEnabled());
  EXPECT_EQ(boxes_.fake().Count(), 1u);
}

// The close box and Esc ask the same rule: refused while a task runs.
TEST_F(FileInfoScan, CloseIsRefusedWhileATaskRuns) {
  fs::create_directories(dir_ / "tree");
  UseThread(true);
  TFileInfo window(nullptr);
  window.show();
  chooser_.answers.push_back(dir_.u16("tree"));
  window.BTN_Recurse->click();
  ASSERT_FALSE(window.CanClose);
  EXPECT_FALSE(window.close());
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  window.reject();
  EXPECT_TRUE(window.isVisible());

  ASSERT_TRUE(WaitForIdle(window));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
