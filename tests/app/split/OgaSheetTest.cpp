// A sheet naming an Ogg Vorbis file by its ".oga" extension opens, is measured and splits
// like one naming ".ogg", and the folder scan reports on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/report/FolderScan.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/app/split/SplitRunner.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(OgaSheet, OpensAndSplits) {
  for (const char* tool : {"oggenc", "ogginfo"}) {
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
  }
  testsupport::TempDir dir;
  const albumtest::Album album = albumtest::MakeAlbum(dir / "album", albumtest::Format::Oga);
  ASSERT_TRUE(album.Ok);
  albumtest::OpenedAlbum opened;
  ASSERT_TRUE(albumtest::OpenAlbum(album, opened));
  ASSERT_EQ(opened.TrackCount(), 3);
  ASSERT_TRUE(opened.Sheet.GetFile(0)->Length.IsSet());
  EXPECT_NEAR(static_cast<double>(opened.Sheet.GetFile(0)->Length.GetMs()), 12000.0, 20.0);

  const fs::path out = dir / "out";
  const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened, out, albumtest::DefaultChoices(), false);
  ASSERT_TRUE(outcome.Prepared);
  ASSERT_EQ(outcome.Written.size(), 3u);
  EXPECT_EQ(outcome.Failures.Count(), 0);
  std::string paths;
  for (const std::u16string& path : outcome.Written) paths += " " + testsupport::ShellQuote(testsupport::U8(path));
  const testsupport::CommandResult info = testsupport::Run("ogginfo" + paths, true);
  EXPECT_EQ(info.exitCode, 0) << info.output;
  EXPECT_EQ(info.output.find("WARNING"), std::string::npos) << info.output;

  // The folder scan finds the file and reports on it.
  FolderScanSetup setup;
  setup.Folder = testsupport::U16(album.Folder.string() + "/");
  const FolderScanResult scan = RunFolderScan(setup, FolderScanEvents{});
  EXPECT_EQ(scan.Found, 1);
  EXPECT_EQ(scan.Errors, 0);
  EXPECT_TRUE(fs::exists(album.Audio.string() + ".txt"));
}

}  // namespace
