// The folder scan and the single report over audio files that other programs wrote (a copy
// of the shared real-world fixtures): nothing crashes, and every file is reported or
// refused with a message. Skipped when the fixtures are absent.
#include <gtest/gtest.h>

#include <filesystem>

#include <QPushButton>

#include "app/report/FolderScan.h"
#include "audio/ape/Ape_Library.h"
#include "sheetwork/sheet/AudioExtensions.h"
#include "tests/app/report/FileInfoFixture.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;
using testsupport::U16;

namespace {

class FileInfoRealWorld : public testsupport::FileInfoFixture {
protected:
  void SetUp() override {
    if (testsupport::SharedFixtures().empty()) GTEST_SKIP() << "no shared fixtures";
    ASSERT_TRUE(LoadApeLibraryFrom(u"", U16((testsupport::BinaryDir() / "bin" / "libMACDll.so").string())));
    for (const auto& entry : fs::directory_iterator(testsupport::SharedFixtures())) {
      if (!entry.is_regular_file() || !IsSupportedAudioFile(U16(entry.path().filename().string()))) continue;
      fs::copy_file(entry.path(), dir_ / entry.path().filename());
      files_.push_back(dir_ / entry.path().filename());
    }
    ASSERT_GT(files_.size(), 30u);
  }
  void TearDown() override { UnloadApeLibrary(); }

  std::vector<fs::path> files_;
};

TEST_F(FileInfoRealWorld, ScanReportsOrRefusesEveryFile) {
  TFileInfo window(nullptr);
  ScanFolderOf(window, dir_.path());
  const QStringList memo = window.MemoLines();
  ASSERT_GE(memo.size(), 4);
  EXPECT_EQ(memo[memo.size() - 3], u"Total analyzed file(s)  = %1"_s.arg(files_.size()));
  for (const fs::path& file : files_) {
    const bool reported = fs::exists(file.string() + ".txt");
    const bool refused = memo.contains(u"Unable to open file \"%1\"."_s.arg(QString::fromStdString(file.string())));
    EXPECT_NE(reported, refused) << file.filename();
  }
  EXPECT_TRUE(fs::exists(dir_ / std::string("Korvalin_Recursive_Scan_Report.txt")));
  // A file behind a tag the tag class cannot read is reported, not refused.
  EXPECT_TRUE(fs::exists(dir_ / std::string("id3v23-unsync.mp3.txt")));
}

TEST_F(FileInfoRealWorld, SingleReportShowsAReportOrAMessage) {
  TFileInfo window(nullptr);
  for (const fs::path& file : files_) {
    ReportOn(window, file);
    const QStringList memo = window.MemoLines();
    ASSERT_FALSE(memo.isEmpty()) << file.filename();
    const bool report = memo[0] == u"00:00:01.50 (1.50 s)"_s && memo.size() > 2;
    const bool message = memo.size() <= 2 && memo.back() == QString::fromStdU16String(window.OpenErrorText);
    EXPECT_TRUE(report || message) << file.filename() << ": " << memo.join(u'|').toStdString();
  }
}

}  // namespace
