/*
 * Checks the recursive search of a folder for files with given extensions. Paths are appended to
 * the caller's list, a folder's own files before its subfolders, and the return value counts the
 * additions. The tests build small trees in a temporary folder and compare paths relative to its
 * root, so the result does not depend on where that folder lies.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/program/ScanFolderFiles.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The list starts empty, so the returned count has to equal its size. The root's length is then
// cut from each path to leave the relative part.
std::vector<std::string> Scan(const TempDir& temp, const std::u16string& extensions, const std::string& under = "") {
  std::vector<std::u16string> found;
  const int count = ScanFolderFiles(extensions, temp.u16(under), &found);
  EXPECT_EQ(count, static_cast<int>(found.size()));
  std::vector<std::string> relative;
  const std::string root = testsupport::U8(temp.u16(under));
  for (const std::u16string& path : found) relative.push_back(testsupport::U8(path).substr(root.size()));
  return relative;
}

}  // namespace

TEST(ScanFolderFiles, OrderAndExtensionMatching) {
  TempDir temp;
  // The names are created out of order, so the expected order can come only from the scan.
  for (const char* file : {"b.mp3", "A.MP3", "a.mp3x", "c.flac", "noext", "x.mp3/inner.flac", "sub/z.mp3",
                           "sub/deeper/y.MP3", "Sub2/w.mp3", "sub/a.flac"}) {
    fs::create_directories((temp / file).parent_path());
    testsupport::WriteText(temp / file, "");
  }
  const std::vector<std::string> expected = {
      // the folder's own files, first extension first, names in Windows order
      "A.MP3", "b.mp3", "c.flac",
      // then the subfolders depth first; the folder x.mp3 is never taken as a file
      "sub/z.mp3", "sub/a.flac", "sub/deeper/y.MP3", "Sub2/w.mp3", "x.mp3/inner.flac"};
  // The extensions are separated by line ends, and their order matters: in sub, z.mp3 precedes
  // a.flac because mp3 is listed first.
  EXPECT_EQ(Scan(temp, u"mp3\nflac\n"), expected);
}

TEST(ScanFolderFiles, NamesInWindowsOrder) {
  TempDir temp;
  // Compared in upper case, "B" (0x42) comes before "[" (0x5B) and "_" (0x5F). In lower case "_"
  // would precede "b". Digits are not read as numbers, so 10 stands before 9.
  for (const char* file : {"_b.wav", "b.wav", "A.wav", "a.wav", "[x].wav", "10.wav", "9.wav"})
    testsupport::WriteText(temp / file, "");
  // Upper-case forms in code-unit order: digits, letters, then "[" and "_"; names whose
  // forms are equal keep a fixed order.
  EXPECT_EQ(Scan(temp, u"wav"),
            (std::vector<std::string>{"10.wav", "9.wav", "A.wav", "a.wav", "b.wav", "[x].wav", "_b.wav"}));
}

TEST(ScanFolderFiles, LinksToFoldersAreNotFollowedSoALoopEnds) {
  TempDir temp;
  fs::create_directories(temp / "album");
  testsupport::WriteText(temp / "album" / "01.wav", "");
  // Points back to the root, so a scan that followed it would never end.
  fs::create_directory_symlink(temp.path(), temp / "album" / "loop");
  // Its name matches the extension, but it leads to a folder and so is neither listed nor entered.
  fs::create_directory_symlink(temp / "album", temp / "again.wav");
  // A link to a file counts as a file and is listed under its own name.
  fs::create_symlink(temp / "album" / "01.wav", temp / "link.wav");
  EXPECT_EQ(Scan(temp, u"wav"), (std::vector<std::string>{"link.wav", "album/01.wav"}));
}

TEST(ScanFolderFiles, MissingArgumentsAppendNothing) {
  TempDir temp;
  testsupport::WriteText(temp / "a.mp3", "");
  std::vector<std::u16string> found{u"kept"};
  // Empty extensions, an empty folder, a missing list and a folder that does not exist all return
  // 0 without an exception, and what the list already held stays.
  EXPECT_EQ(ScanFolderFiles(u"", temp.u16(""), &found), 0);
  EXPECT_EQ(ScanFolderFiles(u"mp3", u"", &found), 0);
  EXPECT_EQ(ScanFolderFiles(u"mp3", temp.u16(""), nullptr), 0);
  EXPECT_EQ(found, std::vector<std::u16string>{u"kept"});
  EXPECT_EQ(ScanFolderFiles(u"mp3", temp.u16("missing/"), &found), 0);
}

TEST(ScanFolderFiles, ResultsAreAppended) {
  TempDir temp;
  testsupport::WriteText(temp / "a.ape", "");
  std::vector<std::u16string> found{u"earlier"};
  // Returns 1, the number added, although the list now holds two. The extension list may also use
  // "\r\n" line ends.
  EXPECT_EQ(ScanFolderFiles(u"ape\r\n", temp.u16(""), &found), 1);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1], temp.u16("a.ape"));
}
