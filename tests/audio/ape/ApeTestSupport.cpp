#include "tests/audio/ape/ApeTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <sstream>

#include "audio/ape/Ape_Library.h"
#include "tests/audio/ape/ApeJmacCells.h"
#include "tests/common/TestSupport.h"

namespace apetest {

namespace {

using testsupport::Run;
using testsupport::ShellQuote;

constexpr const char* Jmac = "/usr/share/java/jmac.jar";
constexpr const char* Java = JmacCommand;

struct Made {
  std::string Name;
  int Bits, Channels, Level;
  double Seconds;
};

// 16-bit stereo at every level, the other sample formats at one level each. The long file
// spans several frames so seeks cross frame borders.
const Made MadeFiles[] = {
    {"s16_stereo_c1000", 16, 2, 1000, 1.5}, {"s16_stereo_c2000", 16, 2, 2000, 5},  {"s16_stereo_c3000", 16, 2, 3000, 1.5},
    {"s16_stereo_c4000", 16, 2, 4000, 1},   {"s16_stereo_c5000", 16, 2, 5000, 1},  {"u8_mono_c3000", 8, 1, 3000, 2},
    {"u8_stereo_c2000", 8, 2, 2000, 1},     {"s16_mono_c1000", 16, 1, 1000, 1},    {"s24_stereo_c4000", 24, 2, 4000, 1},
    {"s24_mono_c5000", 24, 1, 5000, 1},
};

// "key=value" lines of ffprobe into a map.
std::map<std::string, std::string> ParseProbe(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    // The format's section comes last: its bit rate is the whole file's.
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

long long Number(const std::map<std::string, std::string>& values, const std::string& key) {
  const auto it = values.find(key);
  if (it == values.end()) return -1;
  try {
    return std::stoll(it->second);
  } catch (...) {
    return -1;
  }
}

// The commands that record ffprobe's values, ffmpeg's decode, (when asked) jmac's
// verification and (for a file not damaged here) jmac's decode of a file beside base.
std::string DescribeCommands(const ApeFixture& f, const std::string& base) {
  const std::string b = ShellQuote(base);
  const std::string ape = ShellQuote(f.Ape.string());
  // The audio stream alone: cover art in a tag is a stream of its own to ffprobe.
  std::string commands =
      "ffprobe -v error -select_streams a:0 -show_streams -show_format " + ape + " > " + b + ".probe 2>/dev/null; ";
  commands += "bits=$(sed -n 's/^bits_per_raw_sample=//p' " + b + ".probe | head -1); ";
  commands += "fmt=s16le; [ \"$bits\" = 8 ] && fmt=u8; [ \"$bits\" = 24 ] && fmt=s24le; ";
  commands += "ffmpeg -v error -nostdin -err_detect crccheck+explode -i " + ape + " -map 0:a:0 -f $fmt -y " + b +
              ".pcm 2>/dev/null; echo $? > " + b + ".ffmpeg";
  if (f.CheckedByJmac) commands += "; " + std::string(Java) + " v " + ape + " > " + b + ".jmac 2>&1";
  if (f.Sound) commands += "; " + std::string(Java) + " d " + ape + " " + b + ".jmac.wav >/dev/null 2>&1";
  return commands;
}

void ReadDescription(ApeFixture& f, const std::string& base) {
  const auto probe = ParseProbe(testsupport::ReadText(base + ".probe"));
  f.ProbedRate = Number(probe, "sample_rate");
  f.ProbedChannels = Number(probe, "channels");
  f.ProbedBits = Number(probe, "bits_per_raw_sample");
  f.ProbedBlocks = Number(probe, "duration_ts");
  f.ProbedBitRate = Number(probe, "bit_rate");
  f.Pcm = base + ".pcm";
  f.FfmpegDecodes = testsupport::ReadText(base + ".ffmpeg").rfind("0", 0) == 0;
  f.JmacWav = base + ".jmac.wav";
  if (f.CheckedByJmac) {
    const std::string said = testsupport::ReadText(base + ".jmac");
    f.JmacVerifies = said.find("Verifying") != std::string::npos && said.find("Exception") == std::string::npos;
  }
}

// Describes the fixtures, every file in parallel.
void Describe(std::vector<ApeFixture>& fixtures, const fs::path& dir) {
  std::string script;
  for (size_t i = 0; i < fixtures.size(); ++i)
    script += "( " + DescribeCommands(fixtures[i], (dir / std::to_string(i)).string()) + " ) &\n";
  Run(script + "wait\n");
  for (size_t i = 0; i < fixtures.size(); ++i) ReadDescription(fixtures[i], (dir / std::to_string(i)).string());
}

// The fixtures' folder in the build tree. CTest runs every test in a process of its own,
// so the fixtures are made by the first process and kept for the others: a lock keeps
// parallel processes from making them twice, and a stamp marks them complete. The name
// changes with what is made.
const fs::path& FixtureDir() {
  static const fs::path dir = testsupport::BinaryDir() / "test-fixtures" / "ape-3";
  return dir;
}

// Holds the fixtures' lock while it lives.
class FixtureLock {
public:
  explicit FixtureLock(const fs::path& dir) {
    fs::create_directories(dir);
    fd_ = open((dir / ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~FixtureLock() {
    if (fd_ >= 0) close(fd_);
  }
  FixtureLock(const FixtureLock&) = delete;
  FixtureLock& operator=(const FixtureLock&) = delete;

private:
  int fd_ = -1;
};

ApeFixture MadeFixture(const std::string& name, const fs::path& dir, int bits, int channels, int level) {
  ApeFixture f;
  f.Name = name;
  f.Ape = dir / (name + ".ape");
  f.Level = level;
  f.Bits = bits;
  f.Channels = channels;
  return f;
}

std::vector<ApeFixture> MakeFixtures() {
  std::vector<ApeFixture> fixtures;
  if (!HaveApeTools()) return fixtures;
  const fs::path dir = FixtureDir() / "made";
  const FixtureLock lock(FixtureDir());
  const bool made = fs::exists(dir / "complete");
  fs::create_directories(dir);
  // Each file is made and described in a chain of its own; the chains run in parallel.
  std::string script;
  for (const Made& m : MadeFiles) {
    ApeFixture f = MadeFixture(m.Name, dir, m.Bits, m.Channels, m.Level);
    // JMAC checks one file of each sample size; it made them all.
    f.CheckedByJmac = f.Name == "s16_stereo_c2000" || f.Name == "u8_mono_c3000" || f.Name == "s24_stereo_c4000";
    const std::string wav = ShellQuote((dir / (m.Name + ".wav")).string());
    // A tone on the first channel, noise on the second: both predictable and hard parts.
    script += "( sox -R -n -r 44100 -b " + std::to_string(m.Bits) + " -c " + std::to_string(m.Channels) +
              " -t wavpcm " + wav + " synth " + std::to_string(m.Seconds) + " sine 440 pinknoise vol 0.7 && " + Java +
              " c" + std::to_string(m.Level) + " " + wav + " " + ShellQuote(f.Ape.string()) + " >/dev/null 2>&1; " +
              DescribeCommands(f, (dir / m.Name).string()) + " ) &\n";
    fixtures.push_back(f);
  }
  if (!made) Run(script + "wait\n");
  for (ApeFixture& f : fixtures) {
    if (!fs::exists(f.Ape)) ADD_FAILURE() << "JMAC made no " << f.Ape;
    ReadDescription(f, (dir / f.Name).string());
  }
  // Damage to the long file: one byte flipped inside its frames, and its last part cut off.
  std::vector<uint8_t> bytes = testsupport::ReadBytes(dir / "s16_stereo_c2000.ape");
  if (bytes.size() > 1000) {
    std::vector<ApeFixture> damaged;
    std::vector<uint8_t> flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x5A;
    bytes.resize(bytes.size() * 3 / 4);
    if (!made) {
      testsupport::WriteBytes(dir / "flipped.ape", flipped);
      testsupport::WriteBytes(dir / "truncated.ape", bytes);
    }
    for (const char* name : {"flipped", "truncated"}) {
      ApeFixture f = MadeFixture(name, dir, 16, 2, 2000);
      f.Sound = false;
      f.CheckedByJmac = true;
      damaged.push_back(f);
    }
    if (!made) Describe(damaged, dir);
    for (size_t i = 0; i < damaged.size(); ++i) {
      ReadDescription(damaged[i], (dir / std::to_string(i)).string());
      damaged[i].JmacWav = dir / "s16_stereo_c2000.jmac.wav";
    }
    fixtures.insert(fixtures.end(), damaged.begin(), damaged.end());
    if (!made && !::testing::Test::HasFailure()) testsupport::WriteText(dir / "complete", "");
  }
  return fixtures;
}

}  // namespace

bool HaveApeTools() {
  static const bool have = testsupport::HaveTool("java") && fs::exists(Jmac) && testsupport::HaveTool("sox") &&
                           testsupport::HaveTool("ffmpeg") && testsupport::HaveTool("ffprobe");
  return have;
}

const std::vector<ApeFixture>& Fixtures() {
  static const std::vector<ApeFixture> fixtures = MakeFixtures();
  return fixtures;
}

const std::vector<ApeFixture>& RealWorldFixtures() {
  static const std::vector<ApeFixture> fixtures = [] {
    std::vector<ApeFixture> list;
    if (!HaveApeTools()) return list;
    for (const std::string& name : testsupport::SharedFixtureNames(".ape")) {
      ApeFixture f;
      f.Name = name;
      f.Ape = testsupport::SharedFixtures() / name;
      f.CheckedByJmac = true;
      list.push_back(f);
    }
    const fs::path dir = FixtureDir() / "realworld";
    const FixtureLock lock(FixtureDir());
    fs::create_directories(dir);
    // Stamped with the names, so a changed shared folder is described again.
    std::string names;
    for (const ApeFixture& f : list) names += f.Name + "\n";
    if (!fs::exists(dir / "complete") || testsupport::ReadText(dir / "complete") != names) {
      Describe(list, dir);
      testsupport::WriteText(dir / "complete", names);
    }
    for (size_t i = 0; i < list.size(); ++i) ReadDescription(list[i], (dir / std::to_string(i)).string());
    for (ApeFixture& f : list) {
      f.Bits = static_cast<int>(f.ProbedBits);
      f.Channels = static_cast<int>(f.ProbedChannels);
    }
    return list;
  }();
  return fixtures;
}

const ApeFixture& Fixture(const std::string& name) {
  for (const ApeFixture& f : Fixtures())
    if (f.Name == name) return f;
  static const ApeFixture none;
  ADD_FAILURE() << "no fixture " << name;
  return none;
}

bool LoadOurLibrary() { return LoadApeLibraryFrom(u"", testsupport::U16(APECODEC_LIBRARY)); }

void OurLibraryTest::SetUp() {
  REQUIRE_APE_TOOLS();
  ASSERT_TRUE(LoadOurLibrary());
}

void OurLibraryTest::TearDown() { UnloadApeLibrary(); }

const ApeLibraryFunctions& OurLibraryTest::Lib() { return ApeLibrary(); }

}  // namespace apetest
