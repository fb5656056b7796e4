// The report files of a folder scan: their bytes, which existing files count as ours, and
// writing them without following links or replacing a file of the user's.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/report/ReportFile.h"
#include "platform/OutputDirectory.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::HexBytes;

namespace {

std::string Bytes(const std::string& annotatedHex) {
  const std::vector<uint8_t> bytes = HexBytes(annotatedHex);
  return std::string(bytes.begin(), bytes.end());
}

TEST(ReportFile, BytesAreUtf16WithMarkAndCrLfAfterEveryLine) {
  const struct {
    std::vector<std::u16string> Lines;
    const char* Hex;
  } cases[] = {
      {{}, "FF FE"},
      {{u""}, "FF FE | 0D 00 0A 00"},
      {{u"A", u"\u00BB"}, "FF FE | 41 00 0D 00 0A 00 | BB 00 0D 00 0A 00"},
      // Line breaks inside a line end their part with CR LF too.
      {{u"a\nb\r\nc\rd"}, "FF FE | 61 00 0D 00 0A 00 | 62 00 0D 00 0A 00 | 63 00 0D 00 0A 00 | 64 00 0D 00 0A 00"},
      {{u"\U0001F600"}, "FF FE | 3D D8 00 DE | 0D 00 0A 00"},
  };
  for (const auto& row : cases) EXPECT_EQ(ReportFileBytes(row.Lines), Bytes(row.Hex)) << row.Hex;
}

TEST(ReportFile, OnlyOurOwnFilesCountAsOurs) {
  const std::string report = ReportFileBytes({u"[---\u00BB WAVE FILE INFORMATIONS \u00AB---]", u""});
  const std::string summary = ReportFileBytes({u"Unable to open file \"x\".", u"---", u"Total"});
  const struct {
    std::string Bytes;
    bool Report;
    bool Summary;
  } cases[] = {
      {report, true, false},
      // A reader's error lines may come before its first section.
      {ReportFileBytes({u"Frame 7 has an error.", u"", u"[---\u00BB FLAC FILE INFORMATIONS \u00AB---]"}), true, false},
      {ReportFileBytes({u"x[---\u00BB "}), false, false},
      {summary, false, true},
      {ReportFileBytes({u"---"}), false, true},
      {"", false, false},
      {"my own notes\n", false, false},
      {ReportFileBytes({u"my own notes"}), false, false},
      {ReportFileBytes({u"x---", u"----"}), false, false},
      {report.substr(2), false, false},  // no byte-order mark
      // "---" CR LF met at an odd offset is no line of ours.
      {Bytes("FF FE | 0D 0A 00 0D 00 0A 00 2D 00 2D 00 2D 00 0D 00 0A 00"), false, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(IsReportOfOurs(cases[i].Bytes, ReportKind::FileReport), cases[i].Report) << i;
    EXPECT_EQ(IsReportOfOurs(cases[i].Bytes, ReportKind::Summary), cases[i].Summary) << i;
  }
}

TEST(ReportFile, WritesNewFilesAndReplacesOnlyOurs) {
  testsupport::TempDir dir;
  const OutputDirectory root(dir.u16(""));
  const std::vector<std::u16string> lines = {u"[---\u00BB FLAC FILE INFORMATIONS \u00AB---]", u"", u"[*] x"};
  const std::string bytes = ReportFileBytes(lines);

  EXPECT_TRUE(WriteReportFile(root, dir.u16("new.flac.txt"), lines, ReportKind::FileReport));
  EXPECT_EQ(testsupport::ReadText(dir / "new.flac.txt"), bytes);
  // An older report of ours is replaced.
  testsupport::WriteText(dir / "old.flac.txt", ReportFileBytes({u"[---\u00BB OLD \u00AB---]"}));
  EXPECT_TRUE(WriteReportFile(root, dir.u16("old.flac.txt"), lines, ReportKind::FileReport));
  EXPECT_EQ(testsupport::ReadText(dir / "old.flac.txt"), bytes);

  // The user's file, a link (to one of our reports even) and a folder stay as they are.
  testsupport::WriteText(dir / "user.flac.txt", "notes");
  fs::create_symlink(dir / "new.flac.txt", dir / "link.flac.txt");
  fs::create_directory(dir / "folder.flac.txt");
  for (const char* name : {"user.flac.txt", "link.flac.txt", "folder.flac.txt"}) {
    EXPECT_FALSE(WriteReportFile(root, dir.u16(name), lines, ReportKind::FileReport)) << name;
  }
  EXPECT_EQ(testsupport::ReadText(dir / "user.flac.txt"), "notes");
  EXPECT_TRUE(fs::is_symlink(dir / "link.flac.txt"));
  EXPECT_EQ(testsupport::ReadText(dir / "new.flac.txt"), bytes);
  // A summary name holding a report is not a summary of ours.
  EXPECT_FALSE(WriteReportFile(root, dir.u16("new.flac.txt"), {u"---"}, ReportKind::Summary));

  // No temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.flac.txt", "link.flac.txt", "new.flac.txt", "old.flac.txt",
                                             "user.flac.txt"}));
}

// A folder on the way that is a link is never written through.
TEST(ReportFile, NeverWritesThroughALinkedFolder) {
  testsupport::TempDir dir;
  testsupport::TempDir elsewhere;
  fs::create_directory_symlink(elsewhere.path(), dir / "linked");
  const OutputDirectory root(dir.u16(""));
  EXPECT_FALSE(WriteReportFile(root, dir.u16("linked/a.wav.txt"), {u"x"}, ReportKind::FileReport));
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

}  // namespace
