#include "tests/audio/ape/ApeTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "audio/ape/Ape_Library.h"
#include "tests/common/TestSupport.h"

namespace apetest {

namespace {

using testsupport::Run;
using testsupport::ShellQuote;

constexpr const char* Jmac = "/usr/share/java/jmac.jar";
// A short run of JMAC needs no optimising compiler; it starts much faster without.
constexpr const char* Java = "java -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -Xshare:auto -jar /usr/share/java/jmac.jar";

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

// ffmpeg's decode, ffprobe's values and (when asked) jmac's verification of every fixture,
// each tool run for all files in parallel.
void Describe(std::vector<ApeFixture>& fixtures, const fs::path& dir, bool withJmac) {
  std::string script;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const ApeFixture& f = fixtures[i];
    const std::string base = ShellQuote((dir / std::to_string(i)).string());
    const std::string ape = ShellQuote(f.Ape.string());
    script += "( ffprobe -v error -show_streams -show_format " + ape + " > " + base + ".probe 2>/dev/null; ";
    script += "bits=$(sed -n 's/^bits_per_raw_sample=//p' " + base + ".probe | head -1); ";
    script += "fmt=s16le; [ \"$bits\" = 8 ] && fmt=u8; [ \"$bits\" = 24 ] && fmt=s24le; ";
    script += "ffmpeg -v error -nostdin -err_detect crccheck+explode -i " + ape + " -f $fmt -y " + base +
              ".pcm 2>/dev/null; echo $? > " + base + ".ffmpeg";
    if (withJmac && f.CheckedByJmac) script += "; " + std::string(Java) + " v " + ape + " > " + base + ".jmac 2>&1";
    script += " ) &\n";
  }
  script += "wait\n";
  Run(script);
  for (size_t i = 0; i < fixtures.size(); ++i) {
    ApeFixture& f = fixtures[i];
    const std::string base = (dir / std::to_string(i)).string();
    const auto probe = ParseProbe(testsupport::ReadText(base + ".probe"));
    f.ProbedRate = Number(probe, "sample_rate");
    f.ProbedChannels = Number(probe, "channels");
    f.ProbedBits = Number(probe, "bits_per_raw_sample");
    f.ProbedBlocks = Number(probe, "duration_ts");
    f.ProbedBitRate = Number(probe, "bit_rate");
    f.Pcm = base + ".pcm";
    f.FfmpegDecodes = testsupport::ReadText(base + ".ffmpeg").rfind("0", 0) == 0;
    if (withJmac && f.CheckedByJmac) {
      const std::string said = testsupport::ReadText(base + ".jmac");
      f.JmacVerifies = said.find("Verifying") != std::string::npos && said.find("Exception") == std::string::npos;
    }
  }
}

// Holds the fixtures' folder for the life of the test binary.
testsupport::TempDir& FixtureDir() {
  static testsupport::TempDir dir;
  return dir;
}

std::vector<ApeFixture> MakeFixtures() {
  std::vector<ApeFixture> fixtures;
  if (!HaveApeTools()) return fixtures;
  const fs::path dir = FixtureDir().path() / "made";
  fs::create_directories(dir);
  std::string script;
  for (const Made& m : MadeFiles) {
    const std::string wav = ShellQuote((dir / (m.Name + ".wav")).string());
    const std::string ape = ShellQuote((dir / (m.Name + ".ape")).string());
    // A tone on the first channel, noise on the second: both predictable and hard parts.
    script += "( sox -R -n -r 44100 -b " + std::to_string(m.Bits) + " -c " + std::to_string(m.Channels) + " -t wavpcm " +
              wav + " synth " + std::to_string(m.Seconds) + " sine 440 pinknoise vol 0.7 && " + Java + " c" +
              std::to_string(m.Level) + " " + wav + " " + ape + " >/dev/null 2>&1 ) &\n";
  }
  script += "wait\n";
  Run(script);
  for (const Made& m : MadeFiles) {
    ApeFixture f;
    f.Name = m.Name;
    f.Ape = dir / (m.Name + ".ape");
    f.Level = m.Level;
    f.Bits = m.Bits;
    f.Channels = m.Channels;
    // JMAC checks one file of each sample size; it made them all.
    f.CheckedByJmac = f.Name == "s16_stereo_c2000" || f.Name == "u8_mono_c3000" || f.Name == "s24_stereo_c4000";
    if (!fs::exists(f.Ape)) ADD_FAILURE() << "JMAC made no " << f.Ape;
    fixtures.push_back(f);
  }
  // Damage to the long file: one byte flipped inside its second frame, and its last part cut off.
  const fs::path source = dir / "s16_stereo_c2000.ape";
  std::vector<uint8_t> bytes = testsupport::ReadBytes(source);
  if (bytes.size() > 1000) {
    std::vector<uint8_t> flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x5A;
    testsupport::WriteBytes(dir / "flipped.ape", flipped);
    bytes.resize(bytes.size() * 3 / 4);
    testsupport::WriteBytes(dir / "truncated.ape", bytes);
    for (const char* name : {"flipped", "truncated"}) {
      ApeFixture f;
      f.Name = name;
      f.Ape = dir / (std::string(name) + ".ape");
      f.Level = 2000;
      f.Bits = 16;
      f.Channels = 2;
      f.Sound = false;
      f.CheckedByJmac = true;
      fixtures.push_back(f);
    }
  }
  Describe(fixtures, dir, true);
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
      list.push_back(f);
    }
    const fs::path dir = FixtureDir().path() / "realworld";
    fs::create_directories(dir);
    Describe(list, dir, false);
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

}  // namespace apetest
