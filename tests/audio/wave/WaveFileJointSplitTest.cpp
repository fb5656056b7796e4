// Splits along sheets whose tracks cross FILE lines, on WAVE files that sox generates: each
// track is the stretch of the FILEs its indexes give, and with gaps added nothing is lost.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/audio/wave/WaveTestSupport.h"
#include "tests/baselib/cue/CueJointSheets.h"
#include "tests/common/TestSupport.h"

using cuetest::JointSheet;
using cuetest::JointSheets;
using testsupport::ShellQuote;
using testsupport::TempDir;
using namespace wavetest;

namespace {

// 750 Hz gives 10 samples per CD frame, so every cut is a whole sample; the low rate keeps
// the minutes of these sheets small.
constexpr long SamplesPerFrame = 10;

// The names of the sheet's FILE lines, in order.
std::vector<std::string> FileNames(const std::string& sheet) {
  std::vector<std::string> names;
  std::istringstream lines(sheet);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("FILE ", 0) != 0) continue;
    const std::string rest = line.substr(5);
    names.push_back(rest[0] == '"' ? rest.substr(1, rest.find('"', 1) - 1) : rest.substr(0, rest.find(' ')));
  }
  return names;
}

// The sheet with every FILE line naming its file in `dir`.
std::string WithFolder(const std::string& sheet, const fs::path& dir) {
  std::string out;
  std::istringstream lines(sheet);
  size_t f = 0;
  const std::vector<std::string> names = FileNames(sheet);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("FILE ", 0) == 0) line = "FILE \"" + (dir / names[f++]).string() + "\" WAVE";
    out += line + "\n";
  }
  return out;
}

// What sox makes of the FILEs from `first` on, played one after another, between two
// positions in CD frames counted from the start of FILE `first`.
std::vector<uint8_t> SoxStretch(const fs::path& dir, const std::vector<std::string>& names, int first, long from,
                                long to, const fs::path& scratch) {
  std::string command = "sox";
  for (size_t f = first; f < names.size(); ++f) command += " " + ShellQuote((dir / names[f]).string());
  command += " -t raw " + ShellQuote(scratch.string()) + " trim " + std::to_string(from * SamplesPerFrame) + "s =" +
             std::to_string(to * SamplesPerFrame) + "s";
  EXPECT_EQ(testsupport::Run(command, true).exitCode, 0) << command;
  return testsupport::ReadBytes(scratch);
}

}  // namespace

TEST(WaveFileJoints, TracksAreTheStretchesOfTheirFiles) {
  REQUIRE_TOOL("sox");
  TempDir dir;
  int sheetNumber = 0;
  for (const JointSheet& c : JointSheets) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir / ("sheet" + std::to_string(sheetNumber++));
    fs::create_directories(folder);
    const std::vector<std::string> names = FileNames(c.text);
    ASSERT_EQ(names.size(), c.lengths.size());
    std::vector<uint8_t> all;
    for (size_t f = 0; f < names.size(); ++f) {
      // Noise that differs from FILE to FILE, so that a stretch of the wrong FILE shows.
      const std::string make = "sox -D -r 750 -c 1 -n -b 8 " + ShellQuote((folder / names[f]).string()) +
                               " synth " + std::to_string(c.lengths[f] / 75.0) + " whitenoise";
      ASSERT_EQ(testsupport::Run(make, true).exitCode, 0) << make;
      const std::vector<uint8_t> data = DataOf(folder / names[f]);
      all.insert(all.end(), data.begin(), data.end());
    }
    testsupport::WriteText(folder / "sheet.cue", WithFolder(c.text, folder));

    for (const bool addGaps : {false, true}) {
      SCOPED_TRACE(addGaps ? "add-gaps" : "no gaps");
      const fs::path out = folder / (addGaps ? "gaps" : "plain");
      const SplitOutcome ours = SplitSheet(folder / "sheet.cue", out, addGaps);
      ASSERT_EQ(ours.Written.size(), c.tracks.size());
      EXPECT_EQ(ours.Reports.size(), c.tracks.size());
      std::vector<uint8_t> joined;
      for (size_t i = 0; i < c.tracks.size(); ++i) {
        SCOPED_TRACE("track " + std::to_string(i + 1));
        const cuetest::TrackTimes& t = c.tracks[i];
        const long from = addGaps ? t.start - t.pregap : t.start;
        const std::vector<uint8_t> data = DataOf(ours.Written[i]);
        const std::vector<uint8_t> expected = SoxStretch(folder, names, t.file, from, t.end, out / "expected.raw");
        EXPECT_EQ(data.size(), expected.size());
        EXPECT_TRUE(data == expected);
        joined.insert(joined.end(), data.begin(), data.end());
      }
      if (addGaps) {
        EXPECT_TRUE(joined == all) << joined.size() << " bytes of " << all.size();
      }
    }
  }
}
