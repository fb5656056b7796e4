// Our codec library's decoder through the program's loader against JMAC's: files JMAC made
// from sox's sources at every level and sample format decode to exactly what `jmac d`
// writes, as do the real-world files; a byte flipped in the second frame fails our
// verification at that frame as it fails `jmac v`; and our own Insane 24-bit files decode
// back exactly with both decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/ape/Ape_Library.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/common/BuildTreeFixture.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ShellQuote;

constexpr const char* Java = "java -XX:+UseSerialGC -jar /usr/share/java/jmac.jar";

struct Format {
  const char* Name;
  int Bits, Channels;
};
const Format Formats[] = {{"s16st", 16, 2}, {"s24st", 24, 2}, {"s16mo", 16, 1}, {"s24mo", 24, 1}, {"u8mo", 8, 1}};

struct Source {
  const char* Name;
  const char* Synth;  // sox's effects; %s is the length
};
// A tone, white noise, noise near full scale and silence.
const Source Sources[] = {{"tone", "synth %s sine 440 sine 660 vol 0.7"},
                          {"white", "synth %s whitenoise vol 0.5"},
                          {"full", "synth %s whitenoise vol 0.995"},
                          {"silence", "trim 0 %s"}};

struct Cell {
  std::string Name;
  std::string Effects;
  int Bits = 16, Channels = 2, Level = 1000, Rate = 44100;
  bool Flip = false;  // a byte of its second frame is flipped
};

std::string Effects(const Source& source, const std::string& length) {
  std::string effects = source.Synth;
  effects.replace(effects.find("%s"), 2, length);
  return effects;
}

// Every level with every format, the sources in turn so that each level and each format
// meets each source. Lengths end inside a frame (73728 blocks up to High, 294912 at Extra
// high, 1179648 at Insane); at High and below past the first.
std::vector<Cell> TableCells() {
  std::vector<Cell> cells;
  for (int level = 1; level <= 5; ++level)
    for (int f = 0; f < 5; ++f) {
      const Source& source = Sources[(level + f) % 4];
      Cell c;
      c.Name = std::string(Formats[f].Name) + "_c" + std::to_string(level) + "_" + source.Name;
      c.Effects = Effects(source, std::to_string(80000 + 1234 * level) + "s");
      c.Bits = Formats[f].Bits;
      c.Channels = Formats[f].Channels;
      c.Level = level * 1000;
      cells.push_back(c);
    }
  // The reproduction's source, at the two levels whose 24-bit frames other decoders get wrong.
  for (int level : {3000, 5000}) {
    Cell c;
    c.Name = "tone_then_noise_c" + std::to_string(level / 1000);
    c.Effects = "synth 3 sine 440 sine 660 vol 0.7 : synth 3 whitenoise vol 0.9";
    c.Bits = 24;
    c.Level = level;
    c.Rate = 48000;
    cells.push_back(c);
  }
  return cells;
}

// One file at each level with a second frame (5000 blocks) to damage.
uint32_t FrameBlocks(int level) { return level >= 5000 ? 73728 * 16 : (level >= 4000 ? 73728 * 4 : 73728); }

std::vector<Cell> FlipCells() {
  std::vector<Cell> cells;
  for (int level = 1000; level <= 5000; level += 1000) {
    Cell c;
    c.Name = "flip_c" + std::to_string(level / 1000);
    c.Effects = Effects(Sources[1], std::to_string(FrameBlocks(level) + 5000) + "s");
    c.Bits = 16;
    c.Channels = 1;
    c.Level = level;
    c.Flip = true;
    cells.push_back(c);
  }
  return cells;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The second frame's start in a file of version 3.98 or later: its seek-table entry.
size_t SecondFrameStart(const std::vector<uint8_t>& ape) {
  const uint32_t descriptor = Le32(ape, 8), header = Le32(ape, 12);
  return Le32(ape, descriptor + header + 4);
}

// The data chunk of a WAVE.
std::vector<uint8_t> WaveData(const std::vector<uint8_t>& wave) {
  for (size_t at = 12; at + 8 <= wave.size();) {
    const uint32_t size = Le32(wave, at + 4);
    if (std::memcmp(wave.data() + at, "data", 4) == 0) {
      const size_t end = std::min<size_t>(wave.size(), at + 8 + size);
      return {wave.begin() + static_cast<ptrdiff_t>(at + 8), wave.begin() + static_cast<ptrdiff_t>(end)};
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

// The cells' files, made once per build tree: for each its WAVE, JMAC's APE and JMAC's
// decode of it; for the damaged ones the flipped copy and what `jmac v` says of it.
fs::path MadeFolder() {
  static const fs::path folder = [] {
    std::string recipe = std::string(Java) + "\n";
    std::vector<Cell> cells = TableCells();
    for (const Cell& c : FlipCells()) cells.push_back(c);
    for (const Cell& c : cells)
      recipe += c.Name + c.Effects + std::to_string(c.Bits + c.Channels * 100 + c.Level + c.Rate) + "\n";
    return testsupport::BuildTreeFixture("ape-decoder", "jmac", recipe, [&cells](const fs::path& dir) {
      std::string commands;
      for (const Cell& c : cells) {
        const std::string base = ShellQuote((dir / c.Name).string());
        // The rate is given to the input too, so that a length in samples is the output's.
        const std::string rate = std::to_string(c.Rate);
        std::string line = "sox -R -D -r " + rate + " -n -r " + rate + " -b " + std::to_string(c.Bits) + " -c " +
                           std::to_string(c.Channels) + " -t wavpcm " + base + ".wav " + c.Effects +
                           " 2>/dev/null && " + Java + " c" + std::to_string(c.Level) + " " + base + ".wav " + base +
                           ".ape >/dev/null 2>&1";
        if (!c.Flip) line += " && " + std::string(Java) + " d " + base + ".ape " + base + ".jmac.wav >/dev/null 2>&1";
        commands += line + "\n";
      }
      testsupport::WriteText(dir / "commands", commands);
      testsupport::Run("xargs -d '\\n' -P 4 -n 1 sh -c < " + ShellQuote((dir / "commands").string()));
      std::string verify;
      for (const Cell& c : cells) {
        if (!fs::exists(dir / (c.Name + ".ape"))) {
          ADD_FAILURE() << "JMAC made no " << c.Name << ".ape";
          return false;
        }
        if (!c.Flip) continue;
        std::vector<uint8_t> ape = testsupport::ReadBytes(dir / (c.Name + ".ape"));
        const size_t second = SecondFrameStart(ape);
        if (second >= ape.size()) {
          ADD_FAILURE() << c.Name << " has no second frame";
          return false;
        }
        ape[second + (ape.size() - second) / 2] ^= 0x5A;
        testsupport::WriteBytes(dir / (c.Name + ".flipped.ape"), ape);
        const std::string base = ShellQuote((dir / c.Name).string());
        verify += std::string(Java) + " v " + base + ".flipped.ape > " + base + ".jmacv 2>&1\n";
      }
      testsupport::WriteText(dir / "verify", verify);
      testsupport::Run("xargs -d '\\n' -P 4 -n 1 sh -c < " + ShellQuote((dir / "verify").string()));
      return true;
    });
  }();
  return folder;
}

class ApeDecoder : public apetest::OurLibraryTest {
protected:
  static int Info(APE_DECOMPRESS_HANDLE d, int id) { return static_cast<int>(Lib().c_APEDecompress_GetInfo(d, id, 0, 0)); }

  struct Decoded {
    bool Opened = false;
    int Status = 0;            // the last GetData's result
    int ErrorAt = -1;          // the block the decode stopped at with an error
    int PositionAfter = -1;    // the current block after it
    std::vector<uint8_t> Pcm;
  };

  // Our whole decode of a file, in runs that do not match the frames.
  static Decoded Decode(const fs::path& file) {
    Decoded out;
    int error = -1;
    APE_DECOMPRESS_HANDLE d = Lib().c_APEDecompress_Create(file.c_str(), &error);
    if (!d) return out;
    out.Opened = true;
    const int align = Info(d, 1005) * Info(d, 1006);
    std::vector<char> buffer(static_cast<size_t>(10007) * align);
    for (;;) {
      int got = -1;
      out.Status = Lib().c_APEDecompress_GetData(d, buffer.data(), 10007, &got);
      out.Pcm.insert(out.Pcm.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(got) * align);
      if (out.Status != 0) {
        out.ErrorAt = static_cast<int>(out.Pcm.size()) / align;
        out.PositionAfter = Info(d, 2000);
        break;
      }
      if (got == 0) break;
    }
    Lib().c_APEDecompress_Destroy(d);
    return out;
  }
};

TEST_F(ApeDecoder, JmacFilesOfEveryLevelAndFormatDecodeToWhatJmacDecodes) {
  const fs::path dir = MadeFolder();
  ASSERT_FALSE(dir.empty());
  for (const Cell& c : TableCells()) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> source = WaveData(testsupport::ReadBytes(dir / (c.Name + ".wav")));
    const std::vector<uint8_t> jmac = WaveData(testsupport::ReadBytes(dir / (c.Name + ".jmac.wav")));
    ASSERT_FALSE(source.empty());
    ASSERT_TRUE(jmac == source) << "jmac's own round trip";
    const Decoded ours = Decode(dir / (c.Name + ".ape"));
    ASSERT_TRUE(ours.Opened);
    EXPECT_EQ(ours.Status, 0);
    EXPECT_EQ(ours.Pcm.size(), jmac.size());
    EXPECT_TRUE(ours.Pcm == jmac);
    EXPECT_EQ(Lib().VerifyFile((dir / (c.Name + ".ape")).c_str(), nullptr, nullptr, nullptr, 0), 0);
  }
}

TEST_F(ApeDecoder, RealWorldFilesDecodeToWhatJmacDecodes) {
  const std::vector<std::string> names = testsupport::SharedFixtureNames(".ape");
  if (names.empty()) GTEST_SKIP() << "no shared real-world files";
  testsupport::TempDir temp;
  std::string commands;
  for (size_t i = 0; i < names.size(); ++i)
    commands += "( " + std::string(Java) + " d " + ShellQuote((testsupport::SharedFixtures() / names[i]).string()) +
                " " + ShellQuote((temp.path() / (std::to_string(i) + ".wav")).string()) + " >/dev/null 2>&1 ) &\n";
  testsupport::Run(commands + "wait\n");
  int compared = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const fs::path wav = temp.path() / (std::to_string(i) + ".wav");
    const std::vector<uint8_t> jmac = fs::exists(wav) ? WaveData(testsupport::ReadBytes(wav)) : std::vector<uint8_t>();
    const Decoded ours = Decode(testsupport::SharedFixtures() / names[i]);
    // JMAC decodes no file with a tag in front or behind; ffmpeg is the second opinion there.
    if (jmac.empty()) continue;
    ASSERT_TRUE(ours.Opened);
    EXPECT_EQ(ours.Status, 0);
    EXPECT_TRUE(ours.Pcm == jmac) << ours.Pcm.size() << " bytes for " << jmac.size();
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST_F(ApeDecoder, AByteFlippedInTheSecondFrameFailsThatFrameAsInJmac) {
  const fs::path dir = MadeFolder();
  ASSERT_FALSE(dir.empty());
  for (const Cell& c : FlipCells()) {
    SCOPED_TRACE(c.Name);
    const std::string said = testsupport::ReadText(dir / (c.Name + ".jmacv"));
    EXPECT_NE(said.find("Exception"), std::string::npos) << said.substr(0, 300);
    const fs::path flipped = dir / (c.Name + ".flipped.ape");
    EXPECT_EQ(Lib().VerifyFile(flipped.c_str(), nullptr, nullptr, nullptr, 0), 1003);  // a damaged frame
    const Decoded whole = Decode(dir / (c.Name + ".ape"));
    const Decoded damaged = Decode(flipped);
    ASSERT_TRUE(damaged.Opened);
    // The first frame is given whole, then the second fails and the position passes it.
    EXPECT_EQ(damaged.Status, 1003);
    EXPECT_EQ(damaged.ErrorAt, static_cast<int>(FrameBlocks(c.Level)));
    EXPECT_EQ(damaged.PositionAfter, static_cast<int>(FrameBlocks(c.Level)) + 5000);
    ASSERT_LE(damaged.Pcm.size(), whole.Pcm.size());
    EXPECT_TRUE(std::equal(damaged.Pcm.begin(), damaged.Pcm.end(), whole.Pcm.begin()));
  }
}

TEST_F(ApeDecoder, OurInsane24BitFilesDecodeBackExactlyWithOursAndJmac) {
  const fs::path dir = MadeFolder();
  ASSERT_FALSE(dir.empty());
  testsupport::TempDir temp;
  for (const char* name : {"tone_then_noise_c5", "s24st_c5_full", "s24mo_c5_tone"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> wave = testsupport::ReadBytes(dir / (std::string(name) + ".wav"));
    const std::vector<uint8_t> pcm = WaveData(wave);
    ASSERT_FALSE(pcm.empty());
    const int channels = wave[22], rate = static_cast<int>(Le32(wave, 24));
    const fs::path ape = temp.path() / (std::string(name) + ".ape");
    uint8_t format[64] = {};
    ASSERT_EQ(Lib().FillWaveFormatEx(format, rate, 24, channels), 0);
    APE_COMPRESS_HANDLE e = Lib().c_APECompress_Create(nullptr);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(Lib().c_APECompress_Start(e, ape.c_str(), format, static_cast<int>(pcm.size()), 5000, nullptr, -1), 0);
    std::vector<uint8_t> data = pcm;
    ASSERT_EQ(Lib().c_APECompress_AddData(e, data.data(), static_cast<int>(data.size())), 0);
    ASSERT_EQ(Lib().c_APECompress_Finish(e, nullptr, 0, 0), 0);
    Lib().c_APECompress_Destroy(e);
    const Decoded ours = Decode(ape);
    EXPECT_EQ(ours.Status, 0);
    EXPECT_TRUE(ours.Pcm == pcm);
    const fs::path back = temp.path() / (std::string(name) + ".wav");
    testsupport::Run(std::string(Java) + " d " + ShellQuote(ape.string()) + " " + ShellQuote(back.string()) +
                     " >/dev/null 2>&1");
    EXPECT_TRUE(WaveData(testsupport::ReadBytes(back)) == pcm);
  }
}

}  // namespace
