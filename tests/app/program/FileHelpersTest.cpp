// MakeUniqueFileName and IsSupportedAudioFile.
#include <gtest/gtest.h>

#include <filesystem>

#include "sheetwork/sheet/AudioExtensions.h"
#include "sheetwork/split/MakeUniqueFileName.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

TEST(MakeUniqueFileName, Table) {
  TempDir temp;
  fs::create_directories(temp / "dir.x");
  testsupport::WriteText(temp / "track.mp3", "");
  testsupport::WriteText(temp / "track (1).mp3", "");
  testsupport::WriteText(temp / "dir.x" / "noext", "");
  testsupport::WriteText(temp / "archive.tar.gz", "");
  // The target does not exist, so a test that follows links would call the name free.
  fs::create_symlink(temp / "nowhere", temp / "dangling.wav");
  // A folder takes the name as much as a file does.
  fs::create_directories(temp / "folder.flac");

  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"free.mp3", "free.mp3"},
      {"track.mp3", "track (2).mp3"},
      {"dir.x/noext", "dir.x/noext (1)"},  // the only dot is in a folder name
      {"archive.tar.gz", "archive.tar (1).gz"},
      {"dangling.wav", "dangling (1).wav"},  // a dangling link is taken: a write would follow it
      {"folder.flac", "folder (1).flac"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testsupport::U8(MakeUniqueFileName(temp.u16(c.name))), testsupport::U8(temp.u16(c.expected))) << c.name;
}

TEST(MakeUniqueFileName, BackslashAlsoEndsTheFolderPart) {
  // Not a path on this system, so nothing exists and the name comes back unchanged.
  EXPECT_EQ(MakeUniqueFileName(u"/no/such/folder\\x.y\\name"), u"/no/such/folder\\x.y\\name");
}

// The text from the last dot must equal a listed extension, in any case. ".mpc" alone passes,
// while "wv" has no dot and "b.ogg " fails for its trailing blank.
TEST(IsSupportedAudioFile, Table) {
  struct Case {
    std::u16string name;
    bool expected;
  } cases[] = {
      {u"a.WAVE", true},  {u"song.Mp3", true},   {u"/x/y.flac", true}, {u".mpc", true},    {u"a.wv", true},
      {u"a.mp3x", false}, {u"a.wav.bak", false}, {u"wv", false},       {u"", false},       {u"mp3", false},
      {u"a.cue", false},  {u"a.TTA", true},      {u"a.Fla", true},     {u"b.ogg ", false}, {u"x.OGA", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSupportedAudioFile(c.name), c.expected) << testsupport::U8(c.name);
  // Size, first and last entry pin the list, so an added or moved extension shows up here.
  EXPECT_EQ(AudioExtensions.size(), 16u);
  EXPECT_EQ(AudioExtensions.front(), u".mp3");
  EXPECT_EQ(AudioExtensions.back(), u".mpc");
}
