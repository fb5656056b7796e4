// Rewriting a text file through a temporary file: the bytes written, and every failure
// leaving the old file as it was with no temporary file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "baselib/text/ReplaceTextFile.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Unprivileged.h"

using testsupport::HexBytes;
using testsupport::ReadBytes;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Gives the result of ReplaceTextFile for one text, with code page 1252 in each call. The callback
// counts a Write of 0 or more as success and a negative one as failure.
ReplaceTextResult WriteLines(const std::u16string& path, std::u16string text, TextEncoding encoding = TE_Utf16LE,
                             NewlineMode newline = NL_CRLF) {
  return ReplaceTextFile(path, 1252, encoding, newline, [&text](CTextFileWriter& writer) { return writer.Write(text) >= 0; });
}

// Dot files are counted too (only "." and ".." are skipped), so a temporary file shows up under
// whatever name it has.
size_t EntriesIn(const fs::path& folder) { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

// Runs `body` in a child process whose files may grow to `limit` bytes at most, so that
// a write past it fails as on a full disk.
int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  // The limit is set in a child because the hard limit is lowered as well, and an ordinary process
  // can't raise that again; the test process keeps its own limits.
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    const rlimit small{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(99);
    // _exit skips the exit handlers and stdio flushing, so output that gtest had buffered before
    // the fork isn't printed twice.
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A child ended by a signal gives -1, which can't be mistaken for the 0 that the caller expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ReplaceTextFile, WritesTheEncodingWithItsMarkAndLineEnds) {
  TempDir dir;
  struct Case {
    TextEncoding encoding;
    NewlineMode newline;
    const char* bytes;
  };
  const Case cases[] = {
      {TE_Utf16LE, NL_CRLF, "FF FE | 41 00 0D 00 0A 00 | 42 00 0D 00 0A 00"},
      {TE_Utf8, NL_LF, "EF BB BF | 41 0A 42 0A"},
      {TE_Ansi, NL_CR, "41 0D 42 0D"},
  };
  for (const Case& c : cases) {
    // The path is the same in each case: the first pass creates the file and the later ones
    // replace it. The text mixes LF and CR LF, and each must come out as a single line end of the
    // chosen kind, so "B\r\n" ends in 0D alone for NL_CR.
    const std::u16string path = dir.u16("sheet.cue");
    ASSERT_EQ(WriteLines(path, u"A\nB\r\n", c.encoding, c.newline), ReplaceTextResult::Written);
    EXPECT_EQ(ReadBytes(dir / "sheet.cue"), HexBytes(c.bytes)) << c.bytes;
  }
  EXPECT_EQ(EntriesIn(dir.path()), 1u) << "no temporary file stays";
}

TEST(ReplaceTextFile, ReplacingKeepsThePermissionsAndFollowsALink) {
  TempDir dir;
  testsupport::WriteText(dir / "real.cue", "old");
  // 0640 is neither the usual 0644 of a new file nor the 0600 of mkstemp, so finding it afterwards
  // shows that the mode was carried over.
  chmod((dir / "real.cue").c_str(), 0640);
  // The link's target is relative, so it has to be resolved from the link's folder and not from
  // the working directory.
  fs::create_symlink("real.cue", dir / "link.cue");

  ASSERT_EQ(WriteLines(dir.u16("link.cue"), u"new", TE_Ansi), ReplaceTextResult::Written);
  EXPECT_TRUE(fs::is_symlink(dir / "link.cue")) << "the link stays a link";
  EXPECT_EQ(testsupport::ReadText(dir / "real.cue"), "new");
  struct stat st {};
  ASSERT_EQ(stat((dir / "real.cue").c_str(), &st), 0);
  // st_mode also holds the file type; the mask leaves only the permission bits and the set-id and
  // sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplaceTextFile, TargetsThatMayNotBeReplacedAreLeftAlone) {
  TempDir dir;
  // Read-only as Windows has it: no write permission at all, also for the super-user.
  testsupport::WriteText(dir / "readonly.cue", "keep");
  chmod((dir / "readonly.cue").c_str(), 0444);
  EXPECT_EQ(WriteLines(dir.u16("readonly.cue"), u"x"), ReplaceTextResult::CannotOpen);
  EXPECT_EQ(testsupport::ReadText(dir / "readonly.cue"), "keep");

  fs::create_directory(dir / "folder.cue");
  EXPECT_EQ(WriteLines(dir.u16("folder.cue"), u"x"), ReplaceTextResult::CannotOpen);
  EXPECT_EQ(WriteLines(u"/dev/full", u"x"), ReplaceTextResult::CannotOpen) << "a device is never renamed over";
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(WriteLines(dir.u16("missing/sheet.cue"), u"x"), ReplaceTextResult::CannotOpen);
  EXPECT_EQ(WriteLines(u"", u"x"), ReplaceTextResult::CannotOpen);
  // Just readonly.cue and folder.cue: no refused call left a temporary file, and the folder
  // "missing" was not created.
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST(ReplaceTextFile, AFolderThatRefusesWritesLeavesTheSheet) {
  TempDir dir;
  const fs::path folder = dir / "locked";
  fs::create_directory(folder);
  testsupport::WriteText(folder / "sheet.cue", "keep");
  chmod((folder / "sheet.cue").c_str(), 0666);  // the file could be written, its folder not
  testsupport::MakeReadOnly(folder);
  const std::u16string path = testsupport::U16((folder / "sheet.cue").string());
  // The super-user passes over folder permissions, so the refusal can only be seen from an
  // unprivileged process.
  const int result = testsupport::RunUnprivileged(
      [&] { return WriteLines(path, u"new") == ReplaceTextResult::CannotOpen ? 0 : 1; });
  // Write permission returns before the checks, since an ordinary user can't delete the sheet from
  // a folder that lacks it.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(testsupport::ReadText(folder / "sheet.cue"), "keep");
  EXPECT_EQ(EntriesIn(folder), 1u);
}

TEST(ReplaceTextFile, AFullDiskLeavesTheOldSheetAndNoTemporaryFile) {
  TempDir dir;
  const std::string old(100, 'o');
  testsupport::WriteText(dir / "sheet.cue", old);
  const std::u16string path = dir.u16("sheet.cue");
  const std::u16string large(4000, u'n');  // 8002 bytes in UTF-16, past the limit
  const int result = RunWithFileSizeLimit(1024, [&] {
    // The outcome travels as the exit code, because a gtest failure recorded in the child would
    // never reach the parent. The files themselves are checked by the parent afterwards.
    return WriteLines(path, large) == ReplaceTextResult::WriteFailed ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(testsupport::ReadText(dir / "sheet.cue"), old);
  EXPECT_EQ(EntriesIn(dir.path()), 1u) << "the temporary file is removed";
}

TEST(ReplaceTextFile, AWriterThatReportsAFailureReplacesNothing) {
  TempDir dir;
  testsupport::WriteText(dir / "sheet.cue", "keep");
  // The target can be opened here, so the callback's false alone must lead to WriteFailed, as
  // opposed to CannotOpen.
  EXPECT_EQ(ReplaceTextFile(dir.u16("sheet.cue"), 0, TE_Utf8, NL_LF, [](CTextFileWriter&) { return false; }),
            ReplaceTextResult::WriteFailed);
  EXPECT_EQ(testsupport::ReadText(dir / "sheet.cue"), "keep");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}
