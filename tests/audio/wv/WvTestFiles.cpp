/*
 * Builds short WavPack files from a table of recipes by running sox and wavpack in a shell script,
 * and reads files back through wvunpack. A source is encoded when first asked for, into a
 * temporary folder shared by the whole process, and its .wv file on disk is the only record that
 * it has been made. The checking helpers put all their paths on one command line and parse or
 * collect what that single run leaves. SplitSheet runs the splitter with tags that depend on the
 * track's index.
 */
#include "tests/audio/wv/WvTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace wvtest {

using testsupport::ShellQuote;

const std::vector<Source>& Sources() {
  // Rate is handed to sox, but Channels and Bytes only restate the Sox options, so they must
  // change together: "-b 24 -c 2" goes with 2 channels and 24 / 8 = 3 bytes.
  static const std::vector<Source> sources = {
      {"fast", "-b 16 -c 2", "-f", 44100, 2, 2, true},
      {"normal", "-b 16 -c 2", "", 44100, 2, 2, true},
      {"high", "-b 16 -c 2", "-h", 44100, 2, 2, true},
      {"veryhigh", "-b 16 -c 2", "-hh", 44100, 2, 2, true},
      {"extra3", "-b 16 -c 2", "-x3", 44100, 2, 2, true},
      {"lossy", "-b 16 -c 2", "-b256", 44100, 2, 2, false},
      {"correction", "-b 16 -c 2", "-b256 -c", 44100, 2, 2, false},
      {"bits8", "-b 8 -c 2", "", 44100, 2, 1, true},
      {"bits24", "-b 24 -c 2", "-h", 48000, 2, 3, true},
      {"float", "-b 32 -e float -c 2", "", 44100, 2, 4, true},
      {"six", "-b 16 -c 6", "", 44100, 6, 2, true},
      {"nomd5", "-b 16 -c 2", "", 44100, 2, 2, true},
      {"tagged", "-b 16 -c 2", "-w Title=x", 44100, 2, 2, true},
      {"rate32k", "-b 16 -c 1", "", 32000, 1, 2, true},
  };
  return sources;
}

const Source& SourceNamed(const std::string& name) {
  for (const Source& source : Sources())
    if (source.Name == name) return source;
  // An unknown name throws, so a mistyped source stops the test instead of yielding an empty
  // recipe.
  throw std::runtime_error("no source " + name);
}

namespace {

// Kept for the whole executable; each test process makes only the sources it asks for.
const fs::path& SourceFolder() {
  static const testsupport::TempDir dir;
  return dir.path();
}

}  // namespace

void MakeSources(const std::vector<std::string>& names) {
  // With set -e the script stops at the first failing tool; otherwise the closing rm would hide
  // the failure behind its own exit code.
  std::string script = "set -e; cd " + ShellQuote(SourceFolder().string()) + "\n";
  bool any = false;
  for (const std::string& name : names) {
    const Source& s = SourceNamed(name);
    if (fs::exists(SourceFolder() / (s.Name + ".wv"))) continue;
    any = true;
    const std::string wav = s.Name + ".wav";
    // -R makes the noise repeatable. At 44100 Hz, 3.3 seconds come to 145530 samples per channel.
    script += "sox -R -n -r " + std::to_string(s.Rate) + " " + s.Sox + " " + wav + " synth " + std::to_string(SourceSeconds) +
              " pinknoise vol 0.7\n";
    const std::string md5 = s.Name == "nomd5" ? "" : " -m";
    script += "wavpack -q -y" + md5 + " " + s.Wavpack + " " + wav + " -o " + s.Name + ".wv\n";
    script += "rm " + wav + "\n";
  }
  if (!any) return;
  const auto result = testsupport::Run(script, true);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

fs::path SourceFile(const std::string& name) {
  MakeSources({name});
  return SourceFolder() / (name + ".wv");
}

// A "file name" line starts a new map, and lines before the first one are dropped. The key ends at
// the first colon, so a value may contain colons itself.
std::vector<std::map<std::string, std::string>> Summaries(const std::vector<fs::path>& files) {
  std::string command = "wvunpack -s";
  for (const fs::path& file : files) command += " " + ShellQuote(file.string());
  const auto result = testsupport::Run(command + " 2>/dev/null");
  std::vector<std::map<std::string, std::string>> summaries;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const size_t value = line.find_first_not_of(' ', colon + 1);
    if (key == "file name") summaries.emplace_back();
    // A key with nothing but spaces after it gets an empty value; substr would throw on npos.
    if (!summaries.empty()) summaries.back()[key] = value == std::string::npos ? "" : line.substr(value);
  }
  return summaries;
}

bool VerifyAll(const std::vector<fs::path>& files, std::string* output) {
  std::string command = "wvunpack -q -v";
  for (const fs::path& file : files) command += " " + ShellQuote(file.string());
  const auto result = testsupport::Run(command, true);
  if (output) *output = result.output;
  return result.exitCode == 0;
}

std::vector<std::vector<uint8_t>> DecodeRaw(const std::vector<fs::path>& files, const fs::path& folder) {
  fs::create_directories(folder);
  // The trailing slash marks the output as a folder. Outputs are named by stem, "07.wv" giving
  // "07.raw", so the inputs need distinct stems.
  std::string command = "wvunpack -q -y -r -o " + ShellQuote(folder.string() + "/");
  for (const fs::path& file : files) command += " " + ShellQuote(file.string());
  const auto result = testsupport::Run(command, true);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::vector<uint8_t>> raws;
  for (const fs::path& file : files) raws.push_back(testsupport::ReadBytes(folder / file.stem().concat(".raw")));
  return raws;
}

SplitOutcome SplitSheet(const fs::path& cue, const fs::path& out, bool addGaps, StopRequest stop, int threads) {
  splitsheet::SplitOptions options;
  options.Threads = threads;
  options.AddGaps = addGaps;
  options.MakeFolder = true;
  options.Stop = std::move(stop);
  // The index counts from 0 over the whole sheet, so index 0 is titled "Track 1".
  options.Tags = [](int overall, ANY_Tags& tags) {
    tags.Title = testsupport::U16("Track " + std::to_string(overall + 1));
    tags.Artist = u"Ünïcode Artist";
  };
  return splitsheet::SplitSheetFile(cue, out, options, false);
}

// A CD second has 75 frames. The milliseconds keep their fraction and only the final sample is
// rounded: frame 1 at 32000 Hz is 426.67, giving 427.
int64_t FrameSample(uint32_t rate, int frames) { return std::llround(rate * (frames * 1000.0 / 75.0) / 1000.0); }

}  // namespace wvtest
