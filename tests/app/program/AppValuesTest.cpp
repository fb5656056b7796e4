/*
 * Checks how the program turns its version number into text and compares it, how it finds its own
 * folder, and what startup and shutdown do to the global arguments and file masks. The version is
 * one packed int, so text and comparison rest on the same byte layout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "app/program/AppValues.h"
#include "platform/FilePaths.h"
#include "tests/app/settings/SettingsTestFolder.h"

// One byte each for major, minor and beta: 1548 is 6 * 256 + 12, so 0.6b12. A beta byte of 255
// marks the final release and thus sorts above every beta.
TEST(AppValues, VersionTexts) {
  struct Case {
    int version;
    std::u16string expected;
  } cases[] = {
      {1548, u"0.6b12"},
      {(0 << 16) | (6 << 8) | 255, u"0.6 - FINAL"},
      {(1 << 16) | (12 << 8) | 0, u"1.12b0"},
      {(255 << 16) | (255 << 8) | 254, u"255.255b254"},
      {-1, u"255.255 - FINAL"},  // only the three low bytes count
  };
  for (const Case& c : cases) EXPECT_EQ(VersionToText(c.version), c.expected) << c.version;
  EXPECT_EQ(OwnVersion, 1548);
  EXPECT_EQ(AppTitle(), u"Korvalin v0.6b12");
}

TEST(AppValues, CompareWithOwnVersion) {
  EXPECT_EQ(CompareWithOwnVersion(1549), 1);
  EXPECT_EQ(CompareWithOwnVersion(1548), 0);
  EXPECT_LT(CompareWithOwnVersion(0x05FF), 0) << "0.5 - FINAL is older";
  EXPECT_GT(CompareWithOwnVersion(0x010000), 0) << "1.0b0 is newer";
  // INT_MIN - 1548 does not fit an int, so the result stays at the lowest value.
  EXPECT_EQ(CompareWithOwnVersion(INT_MIN), INT_MIN) << "no overflow";
}

TEST(AppValues, AppDirIsTheFolderOfTheRunningExecutable) {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(AppDir(), FromFsPath(exe.parent_path()) + u"/");
  EXPECT_EQ(AppDir().back(), u'/');
}

TEST(AppValues, FolderOfExecutable) {
  EXPECT_EQ(FolderOfExecutable(u"/usr/bin/korvalin"), u"/usr/bin/");
  EXPECT_EQ(FolderOfExecutable(u"/korvalin"), u"/");
  EXPECT_EQ(FolderOfExecutable(u"korvalin"), u"");
  EXPECT_EQ(FolderOfExecutable(u""), u"");
}

TEST(AppValues, StartupKeepsTheArgumentsAndShutdownReleasesThem) {
  // Declared first so that it outlives AppShutdown, which still saves.
  testsupport::ScopedSettingsFolder settings;  // start and exit load and save the masks
  AppStartup({QStringLiteral("/usr/bin/korvalin"), QStringLiteral("/music/album \u00e4.cue")});
  ASSERT_EQ(CommandLineArgs.size(), 2u);
  EXPECT_EQ(CommandLineArgs[1], u"/music/album \u00e4.cue");
  // Filled after AppStartup, which loads the masks.
  FileMasks.Names = {u"Default"};
  FileMasks.Texts = {u"(%n) [%a] %t"};
  EXPECT_EQ(FileMasks.Count(), 1);
  AppShutdown();
  EXPECT_TRUE(CommandLineArgs.empty());
  EXPECT_EQ(FileMasks.Count(), 0);
}
