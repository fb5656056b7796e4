#pragma once
// Helpers shared by every test executable: temporary folders, running the tools we
// check our output against, and reading and writing whole files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// A fresh folder under the build tree's tmp/, removed with the object.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // The path as the program's UTF-16 text.
  std::u16string u16(const std::string& name) const;

private:
  fs::path path_;
};

struct CommandResult {
  int exitCode = -1;
  std::string output;  // stdout (and stderr when asked)
};

// Runs a shell command line; stderr joins stdout when mergeStderr.
CommandResult Run(const std::string& commandLine, bool mergeStderr = false);
// True when `tool` is on PATH.
bool HaveTool(const std::string& tool);
// Decodes every file in one `ffmpeg -xerror` run: the messages it printed, or "exit N" when
// it failed without one; empty when all decode cleanly. The decoded audio is timed by its
// sample count, not by the container's times.
std::string FfmpegDecodeErrors(const std::vector<fs::path>& files);
// The command that runs a Python with mutagen; empty when there is none.
const std::string& MutagenPython();
// Quotes a value for a POSIX shell.
std::string ShellQuote(const std::string& value);

std::vector<uint8_t> ReadBytes(const fs::path& file);
std::string ReadText(const fs::path& file);
void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes);
void WriteText(const fs::path& file, const std::string& text);
// "EF BB BF 41" -> bytes; blanks and '|' separate, '#' starts a comment to end of line.
std::vector<uint8_t> HexBytes(const std::string& annotatedHex);

// The shared real-world fixtures folder; empty when it is absent (tests then skip).
fs::path SharedFixtures();
// The names of the shared fixtures that end in `extension` (".mp3"), sorted; empty when absent.
std::vector<std::string> SharedFixtureNames(const std::string& extension);
// A fixture's name as a test parameter's name: without its extension, other than letters
// and digits as '_'.
std::string FixtureTestName(const std::string& fileName);
fs::path TestDataDir();
fs::path SourceDir();
fs::path BinaryDir();

std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& text);

}  // namespace testsupport

// Skips the current test unless the named tool exists.
#define REQUIRE_TOOL(tool)                                              \
  do {                                                                  \
    if (!::testsupport::HaveTool(tool)) GTEST_SKIP() << tool " missing"; \
  } while (0)
