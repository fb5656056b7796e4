// Our codec library's decoder through the program's loader against JMAC's: files JMAC made
// from sox's sources at every level and sample format decode to exactly what `jmac d`
// writes, as do the real-world files; a byte flipped in the second frame fails our
// verification at that frame as it fails `jmac v`; and our own Insane 24-bit files decode
// back exactly with both decoders.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audio/ape/Ape_Library.h"
#include "tests/audio/ape/ApeJmacCells.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ShellQuote;

using apetest::Cell;
using apetest::FlipCells;
using apetest::FrameBlocks;
using apetest::JmacCellsFolder;
using apetest::Le32;
using apetest::TableCells;
using apetest::WaveData;
constexpr const char* Java = apetest::JmacCommand;

class ApeDecoder : public apetest::OurLibraryTest {
protected:
  static int Info(APE_DECOMPRESS_HANDLE d, int id) {
    return static_cast<int>(Lib().c_APEDecompress_GetInfo(d, id, 0, 0));
  }

  struct Decoded {
    bool Opened = false;
    int Status = 0;          // the last GetData's result
    int ErrorAt = -1;        // the block the decode stopped at with an error
    int PositionAfter = -1;  // the current block after it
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
  const fs::path dir = JmacCellsFolder();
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
  const fs::path dir = JmacCellsFolder();
  ASSERT_FALSE(dir.empty());
  for (const Cell& c : FlipCells()) {
    SCOPED_TRACE(c.Name);
    const std::string said = testsupport::ReadText(dir / (c.Name + ".jmacv"));
    EXPECT_NE(said.find("Exception"), std::string::npos) << said.substr(0, 300);
    const fs::path flipped = dir / (c.Name + ".flipped.ape");
    EXPECT_EQ(Lib().VerifyFile(flipped.c_str(), nullptr, nullptr, nullptr, 0), 1003);  // a damaged frame
    // JMAC's file holds the source exactly (the table shows its decodes are the sources).
    const std::vector<uint8_t> source = WaveData(testsupport::ReadBytes(dir / (c.Name + ".wav")));
    const Decoded damaged = Decode(flipped);
    ASSERT_TRUE(damaged.Opened);
    // The first frame is given whole, then the second fails and the position passes it.
    EXPECT_EQ(damaged.Status, 1003);
    EXPECT_EQ(damaged.ErrorAt, static_cast<int>(FrameBlocks(c.Level)));
    EXPECT_EQ(damaged.PositionAfter, static_cast<int>(FrameBlocks(c.Level)) + 5000);
    ASSERT_LE(damaged.Pcm.size(), source.size());
    EXPECT_TRUE(std::equal(damaged.Pcm.begin(), damaged.Pcm.end(), source.begin()));
  }
}

TEST_F(ApeDecoder, OurInsane24BitFilesDecodeBackExactlyWithOursAndJmac) {
  const fs::path dir = JmacCellsFolder();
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

TEST_F(ApeDecoder, ASeekEntryBeyondTheFileIsDamageOfItsFrameAndSizesNothing) {
  const fs::path dir = JmacCellsFolder();
  ASSERT_FALSE(dir.empty());
  const std::vector<uint8_t> sound = testsupport::ReadBytes(dir / "s16st_c1_white.ape");
  const Decoded whole = Decode(dir / "s16st_c1_white.ape");
  ASSERT_EQ(whole.Status, 0);
  testsupport::TempDir temp;
  struct Case {
    const char* Name;
    size_t Entry;
    uint32_t Value;
  };
  const uint32_t descriptor = Le32(sound, 8), header = Le32(sound, 12);
  for (const Case c : {Case{"second beyond the file", 1, 0x7FFFFFFF}, Case{"second before the first", 1, 16},
                       Case{"first beyond the file", 0, 0xFFFFFFF0}}) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = sound;
    for (int b = 0; b < 4; ++b) bytes[descriptor + header + 4 * c.Entry + b] = static_cast<uint8_t>(c.Value >> (8 * b));
    const fs::path file = temp.path() / "bad.ape";
    testsupport::WriteBytes(file, bytes);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_EQ(Lib().VerifyFile(file.c_str(), nullptr, nullptr, nullptr, 0), 1003);
    const Decoded damaged = Decode(file);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
    // The frame of the bad entry fails; the one before it reads to the next good entry.
    ASSERT_TRUE(damaged.Opened);
    EXPECT_EQ(damaged.Status, 1003);
    EXPECT_EQ(damaged.ErrorAt, c.Entry == 0 ? 0 : 73728);
    EXPECT_EQ(damaged.PositionAfter, c.Entry == 0 ? 73728 : static_cast<int>(whole.Pcm.size() / 4));
    EXPECT_TRUE(std::equal(damaged.Pcm.begin(), damaged.Pcm.end(), whole.Pcm.begin()));
  }
}

// The descriptor's size of the frame data is two 32-bit fields of the file: the largest
// value there neither overflows nor costs the audio the file holds.
TEST_F(ApeDecoder, AHugeFrameDataSizeInTheDescriptorCostsNoAudio) {
  const fs::path dir = JmacCellsFolder();
  ASSERT_FALSE(dir.empty());
  std::vector<uint8_t> bytes = testsupport::ReadBytes(dir / "s16st_c1_white.ape");
  const Decoded whole = Decode(dir / "s16st_c1_white.ape");
  ASSERT_EQ(whole.Status, 0);
  for (int b = 0; b < 8; ++b) bytes[24 + b] = b == 7 ? 0x7F : 0xFF;
  testsupport::TempDir temp;
  const fs::path file = temp.path() / "huge.ape";
  testsupport::WriteBytes(file, bytes);
  const Decoded decoded = Decode(file);
  ASSERT_TRUE(decoded.Opened);
  EXPECT_EQ(decoded.Pcm, whole.Pcm);
}

}  // namespace
