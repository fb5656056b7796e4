// The build turns language/data/ into the built-in English bytes; a data file that lost
// its structure must stop the build rather than ship a broken reference language.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/common/TestSupport.h"

namespace {

// Runs the built generator as a separate process on copies of the two data files in a temporary
// folder. One test feeds it the unchanged files and compares its output with what the build made.
// The other damages one copy at a time and expects a failing exit code, a fitting message and no
// output file. The data files in the source tree are only read.
const std::string kIni = "English.ini.txt";
const std::string kFlag = "EnglishFlag.txt";

std::string Source(const std::string& name) {
  return testsupport::ReadText(testsupport::SourceDir() / "language" / "data" / name);
}

void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // A fatal assertion needs a function returning void and leaves only this function. If the text
  // to damage has changed, the test fails here by naming it, and the caller carries on with
  // undamaged data.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Runs the generator on (possibly changed) copies of the data files.
testsupport::CommandResult Generate(const std::string& ini, const std::string& flag, const testsupport::TempDir& dir) {
  // The copies keep their file names because the expected messages can quote them, as in
  // "English.ini.txt:4:".
  testsupport::WriteText(dir / kIni, ini);
  testsupport::WriteText(dir / kFlag, flag);
  const auto tool = testsupport::BinaryDir() / "language" / "korvalin_make_english_data";
  return testsupport::Run(testsupport::ShellQuote(tool.string()) + " " + testsupport::ShellQuote((dir / kIni).string()) +
                              " " + testsupport::ShellQuote((dir / kFlag).string()) + " " +
                              testsupport::ShellQuote((dir / "out.cpp").string()),
                          true);
}

}  // namespace

TEST(EnglishDataGenerator, AcceptsTheDataFiles) {
  testsupport::TempDir dir;
  const auto result = Generate(Source(kIni), Source(kFlag), dir);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // The inputs lie in a different folder here than in the build, so the generated text must not
  // depend on their location.
  EXPECT_EQ(testsupport::ReadText(dir / "out.cpp"),
            testsupport::ReadText(testsupport::BinaryDir() / "language" / "EnglishData.cpp"));
}

TEST(EnglishDataGenerator, RefusesMalformedData) {
  const struct {
    const char* name;
    std::function<void(std::string& ini, std::string& flag)> damage;
    const char* message;  // part of what the build shows
  } rows[] = {
      {"CR LF line ends", [](std::string& ini, std::string&) { ReplaceFirst(ini, "\n", "\r\n"); }, "CR"},
      {"a changed header line", [](std::string& ini, std::string&) { ReplaceFirst(ini, "BiDiMode values", "Values"); },
       "English.ini.txt:4:"},
      {"a missing section",
       [](std::string& ini, std::string&) { ReplaceFirst(ini, "[TrayIcon]", "[Tray]"); }, "expected [TrayIcon]"},
      {"a key out of its column",
       [](std::string& ini, std::string&) { ReplaceFirst(ini, "FieldTrack           =", "FieldTrack ="); }, "padded"},
      {"a value without quotes",
       [](std::string& ini, std::string&) { ReplaceFirst(ini, "= \"Accept\"", "= Accept"); }, "double quotes"},
      {"a key twice",
       [](std::string& ini, std::string&) {
         // The new key has 12 letters like the old one, so the equals sign keeps its column and
         // the padding check stays out of play. Its capitals require keys to be compared without
         // regard to case.
         ReplaceFirst(ini, "ButtonCancel         = \"Cancel\"", "BUTTONACCEPT         = \"Cancel\"");
       },
       "twice"},
      {"two empty lines between sections",
       [](std::string& ini, std::string&) { ReplaceFirst(ini, "\n\n[Shared]", "\n\n\n[Shared]"); }, "expected [Shared]"},
      {"an empty line at the end", [](std::string& ini, std::string&) { ini += "\n"; }, "nothing may follow"},
      {"no line end at the end", [](std::string& ini, std::string&) { ini.pop_back(); }, "line end"},
      {"another language name",
       [](std::string& ini, std::string&) { ReplaceFirst(ini, "\"English / American\"", "\"English\""); },
       "General/Language"},
      {"a BiDiMode out of range",
       [](std::string& ini, std::string&) { ReplaceFirst(ini, "BiDiMode             = 0", "BiDiMode             = 9"); },
       "BiDiMode"},
      {"a short flag row", [](std::string&, std::string& flag) { ReplaceFirst(flag, "RRRRRRRRRRRRRRRR\n", "RRR\n"); },
       "16 pixels"},
      {"an undefined colour", [](std::string&, std::string& flag) { ReplaceFirst(flag, "WWWW", "WWWX"); },
       "colour X"},
      {"a missing flag row",
       [](std::string&, std::string& flag) { ReplaceFirst(flag, "RRRRRRRRRRRRRRRR\n", ""); }, "10 rows"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Read afresh for each row, so that damages don't add up.
    std::string ini = Source(kIni);
    std::string flag = Source(kFlag);
    row.damage(ini, flag);
    // A new folder per row, so an output file found below can only come from this run.
    testsupport::TempDir dir;
    const auto result = Generate(ini, flag, dir);
    EXPECT_NE(result.exitCode, 0);
    // A generator that couldn't start would also give a failing exit code and no output; only the
    // message shows that the intended check refused the data.
    EXPECT_NE(result.output.find(row.message), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp"));
  }
}
