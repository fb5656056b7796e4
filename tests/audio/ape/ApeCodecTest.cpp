// Our codec library through the program's loader, against JMAC-made and real-world files:
// its information equals ffprobe's, its PCM equals JMAC's and ffmpeg's, its seeks are
// sample-exact and its verification agrees with JMAC's.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "audio/ape/Ape_Library.h"
#include "tests/audio/ape/ApeJmacCells.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/common/TestSupport.h"

namespace {

using apetest::ApeFixture;

class ApeCodec : public apetest::OurLibraryTest {
protected:
  static APE_DECOMPRESS_HANDLE Open(const ApeFixture& f) {
    int error = -1;
    APE_DECOMPRESS_HANDLE d = Lib().c_APEDecompress_CreateW(std::wstring(f.Ape.wstring()).c_str(), &error);
    EXPECT_EQ(d != nullptr, error == 0) << f.Name;
    return d;
  }
  static int Info(APE_DECOMPRESS_HANDLE d, int id) { return static_cast<int>(Lib().c_APEDecompress_GetInfo(d, id, 0, 0)); }

  // Decodes from the current position in runs of `run` blocks; the result of the last call in status.
  static std::vector<uint8_t> Decode(APE_DECOMPRESS_HANDLE d, int run, int& status, int limit = -1) {
    const int align = Info(d, 1005) * Info(d, 1006);
    std::vector<uint8_t> pcm;
    std::vector<char> buffer(static_cast<size_t>(run) * align);
    for (;;) {
      const int ask = limit < 0 ? run : std::min(run, limit - static_cast<int>(pcm.size()) / align);
      if (ask == 0) break;
      int got = -1;
      status = Lib().c_APEDecompress_GetData(d, buffer.data(), ask, &got);
      if (got > 0) pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(got) * align);
      if (status != 0 || got == 0) break;
    }
    return pcm;
  }

  static int Verify(const ApeFixture& f, int quick = 0) {
    return Lib().VerifyFileW(std::wstring(f.Ape.wstring()).c_str(), nullptr, nullptr, nullptr, quick);
  }
};

std::vector<ApeFixture> AllFixtures() {
  std::vector<ApeFixture> all = apetest::Fixtures();
  for (const ApeFixture& f : apetest::RealWorldFixtures()) all.push_back(f);
  return all;
}

TEST_F(ApeCodec, InformationEqualsFfprobeAndTheLevelJmacWrote) {
  for (const ApeFixture& f : AllFixtures()) {
    if (!f.Sound || !f.FfmpegDecodes) continue;
    SCOPED_TRACE(f.Name);
    APE_DECOMPRESS_HANDLE d = Open(f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Info(d, 1003), f.ProbedRate);
    EXPECT_EQ(Info(d, 1006), f.ProbedChannels);
    EXPECT_EQ(Info(d, 1004), f.ProbedBits);
    EXPECT_EQ(Info(d, 1005), f.ProbedBits / 8);
    EXPECT_EQ(Info(d, 1016), f.ProbedBlocks);
    // ffprobe's bit rate is the file's bits over its duration; ours is in whole Kbit/s.
    EXPECT_EQ(Info(d, 1018), f.ProbedBitRate / 1000);
    EXPECT_EQ(Info(d, 2000), 0);
    if (f.Level != 0) {
      EXPECT_EQ(Info(d, 1001), f.Level);
      EXPECT_EQ(Info(d, 1000), 3990);  // what this JMAC writes
    }
    Lib().c_APEDecompress_Destroy(d);
  }
}

// Whether a file is sound as far as decoders we did not write can tell: one made here by
// JMAC from sox is (the damaged copies are not); a real-world file is when `jmac v` passes
// it or ffmpeg decodes it with its CRC check (JMAC reads no file with a tag behind its
// audio). ffmpeg alone is not enough to call a file damaged: it misdecodes some sound
// 24-bit files of JMAC's at levels 3000 and 5000.
bool KnownSound(const ApeFixture& f) { return f.Level != 0 ? f.Sound : f.JmacVerifies || f.FfmpegDecodes; }

// Our decode against JMAC's where JMAC decodes the file, and against ffmpeg's where ffmpeg
// decodes it cleanly. A damaged file ends our decode with an error, after only the blocks
// of the sound frames before the damage.
TEST_F(ApeCodec, DecodedPcmEqualsWhatJmacAndFfmpegDecode) {
  for (const ApeFixture& f : AllFixtures()) {
    SCOPED_TRACE(f.Name);
    const bool sound = KnownSound(f);
    // JMAC's decode: of every file made here (of a damaged copy, its sound original's),
    // and of the real-world files it verifies.
    const bool byJmac = f.Level != 0 || f.JmacVerifies;
    const std::vector<uint8_t> jmac =
        byJmac ? apetest::WaveData(testsupport::ReadBytes(f.JmacWav)) : std::vector<uint8_t>{};
    const std::vector<uint8_t> ffmpeg = testsupport::ReadBytes(f.Pcm);
    APE_DECOMPRESS_HANDLE d = Open(f);
    if (!d) {
      EXPECT_FALSE(sound);
      continue;
    }
    int status = 0;
    const std::vector<uint8_t> pcm = Decode(d, 4000, status);
    if (sound) {
      EXPECT_EQ(status, 0);
      if (byJmac) {
        EXPECT_TRUE(pcm == jmac) << pcm.size() << " bytes, JMAC's " << jmac.size();
      }
      if (f.FfmpegDecodes) {
        EXPECT_TRUE(pcm == ffmpeg) << pcm.size() << " bytes, ffmpeg's " << ffmpeg.size();
      }
      EXPECT_EQ(Info(d, 2000), Info(d, 1016));
    } else {
      EXPECT_NE(status, 0);
      // ffmpeg goes quietly past a cut-off end, and stops at a frame that fails its check.
      const std::vector<uint8_t>& sure = byJmac ? jmac : ffmpeg;
      ASSERT_LE(pcm.size(), sure.size());
      EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), sure.begin()));
    }
    Lib().c_APEDecompress_Destroy(d);
  }
}

TEST_F(ApeCodec, SeeksToRandomBlocksGiveTheSamplesOfADecodeFromTheStart) {
  for (const char* name : {"s16_stereo_c2000", "s24_stereo_c4000", "u8_mono_c3000"}) {
    const ApeFixture& f = apetest::Fixture(name);
    SCOPED_TRACE(f.Name);
    const std::vector<uint8_t> whole = testsupport::ReadBytes(f.Pcm);
    APE_DECOMPRESS_HANDLE d = Open(f);
    ASSERT_NE(d, nullptr);
    const int total = Info(d, 1016);
    const int align = Info(d, 1005) * Info(d, 1006);
    std::mt19937 random(29);
    for (int i = 0; i < 100; ++i) {
      // Now and then the last block or the end itself.
      const int block = i == 0 ? total : (i == 1 ? total - 1 : static_cast<int>(random() % total));
      const int count = 1 + static_cast<int>(random() % 3000);
      ASSERT_EQ(Lib().c_APEDecompress_Seek(d, block), 0) << block;
      EXPECT_EQ(Info(d, 2000), block);
      int status = 0;
      const std::vector<uint8_t> got = Decode(d, 1000, status, count);
      ASSERT_EQ(status, 0);
      const size_t from = static_cast<size_t>(block) * align;
      const size_t bytes = std::min<size_t>(static_cast<size_t>(count) * align, whole.size() - from);
      ASSERT_EQ(got.size(), bytes) << block;
      EXPECT_TRUE(std::equal(got.begin(), got.end(), whole.begin() + static_cast<ptrdiff_t>(from))) << block;
    }
    EXPECT_NE(Lib().c_APEDecompress_Seek(d, total + 1), 0);
    EXPECT_NE(Lib().c_APEDecompress_Seek(d, -1), 0);
    Lib().c_APEDecompress_Destroy(d);
  }
}

TEST_F(ApeCodec, VerificationAgreesWithJmac) {
  for (const ApeFixture& f : apetest::Fixtures()) {
    SCOPED_TRACE(f.Name);
    if (f.CheckedByJmac) {
      EXPECT_EQ(f.JmacVerifies, f.Sound);
    }
    EXPECT_EQ(Verify(f) == 0, f.Sound);
    EXPECT_EQ(Lib().VerifyFile(f.Ape.c_str(), nullptr, nullptr, nullptr, 0) == 0, f.Sound);
  }
  for (const ApeFixture& f : apetest::RealWorldFixtures()) {
    SCOPED_TRACE(f.Name);
    EXPECT_EQ(Verify(f) == 0, f.FfmpegDecodes);
  }
}

TEST_F(ApeCodec, QuickVerificationChecksTheStoredMd5) {
  // The flipped byte lies in the frame data, which the MD5 covers.
  EXPECT_EQ(Verify(apetest::Fixture("s16_stereo_c2000"), 1), 0);
  EXPECT_NE(Verify(apetest::Fixture("flipped"), 1), 0);
  EXPECT_NE(Verify(apetest::Fixture("truncated"), 1), 0);
}

// The progress callback carries no context; the test reaches its state through these.
int ProgressCalls = 0;
int LastProgress = -1;
int KillFlag = 0;
int KillAfter = -1;

void CountProgress(int value) {
  ++ProgressCalls;
  EXPECT_GE(value, LastProgress);
  LastProgress = value;
  if (KillAfter >= 0 && ProgressCalls > KillAfter) KillFlag = 1;
}

TEST_F(ApeCodec, VerificationReportsProgressAndStopsAtTheKillFlag) {
  const ApeFixture& f = apetest::Fixture("s16_stereo_c2000");
  const std::wstring path = f.Ape.wstring();
  struct Case {
    int KillAfter;
    bool Completes;
  };
  for (const Case c : {Case{-1, true}, Case{1, false}}) {
    ProgressCalls = 0;
    LastProgress = -1;
    KillFlag = 0;
    KillAfter = c.KillAfter;
    int percent = -1;
    const int result = Lib().VerifyFileW(path.c_str(), &percent, &CountProgress, &KillFlag, 0);
    EXPECT_EQ(result == 0, c.Completes);
    EXPECT_EQ(LastProgress == 100000, c.Completes);
    EXPECT_EQ(percent, LastProgress);
    EXPECT_GE(ProgressCalls, c.Completes ? 3 : 2);
  }
  KillAfter = -1;
}

TEST_F(ApeCodec, BadPathsAndHandlesFailCleanly) {
  int error = 0;
  EXPECT_EQ(Lib().c_APEDecompress_CreateW(L"/nonexistent/a.ape", &error), nullptr);
  EXPECT_NE(error, 0);
  EXPECT_EQ(Lib().c_APEDecompress_CreateW(nullptr, &error), nullptr);
  const wchar_t lone[] = {L'/', static_cast<wchar_t>(0xD800), L'a', 0};
  EXPECT_EQ(Lib().c_APEDecompress_CreateW(lone, &error), nullptr);
  // A file that is no APE file.
  testsupport::TempDir dir;
  testsupport::WriteText(dir / "x.ape", std::string(4096, 'x'));
  EXPECT_EQ(Lib().c_APEDecompress_CreateW((dir / "x.ape").wstring().c_str(), &error), nullptr);
  EXPECT_NE(Lib().VerifyFileW((dir / "x.ape").wstring().c_str(), nullptr, nullptr, nullptr, 0), 0);
  EXPECT_NE(Lib().VerifyFileW(nullptr, nullptr, nullptr, nullptr, 0), 0);
  char buffer[16];
  int got = 7;
  EXPECT_NE(Lib().c_APEDecompress_GetData(nullptr, buffer, 1, &got), 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(Lib().c_APEDecompress_GetInfo(nullptr, 1000, 0, 0), -1);
  EXPECT_NE(Lib().c_APEDecompress_Seek(nullptr, 0), 0);
  Lib().c_APEDecompress_Destroy(nullptr);
}

TEST_F(ApeCodec, WaveFormatIsPlainPcm) {
  uint8_t format[32] = {};
  ASSERT_EQ(Lib().FillWaveFormatEx(format, 48000, 24, 2), 0);
  const std::vector<uint8_t> expected = testsupport::HexBytes(
      "01 00 | 02 00 | 80 BB 00 00 | 00 65 04 00 | 06 00 | 18 00 | 00 00");
  EXPECT_EQ(std::vector<uint8_t>(format, format + 18), expected);
  EXPECT_NE(Lib().FillWaveFormatEx(format, 0, 16, 2), 0);
  EXPECT_NE(Lib().FillWaveFormatEx(format, 44100, 12, 2), 0);
}

// The library shows the 19 functions of the loader's table and nothing else.
TEST(ApeCodecExports, ExactlyTheNineteenFunctions) {
  REQUIRE_TOOL("nm");
  const auto listed = testsupport::Run("nm -D --defined-only " + testsupport::ShellQuote(APECODEC_LIBRARY) +
                                       " | awk '$2 ~ /^[TtWiDdBbRrVv]$/ {print $3}' | LC_ALL=C sort");
  const std::string expected =
      "FillWaveFormatEx\nVerifyFile\nVerifyFileW\nc_APECompress_AddData\nc_APECompress_Create\n"
      "c_APECompress_Destroy\nc_APECompress_Finish\nc_APECompress_GetBufferBytesAvailable\nc_APECompress_Kill\n"
      "c_APECompress_LockBuffer\nc_APECompress_Start\nc_APECompress_StartW\nc_APECompress_UnlockBuffer\n"
      "c_APEDecompress_Create\nc_APEDecompress_CreateW\nc_APEDecompress_Destroy\nc_APEDecompress_GetData\n"
      "c_APEDecompress_GetInfo\nc_APEDecompress_Seek\n";
  EXPECT_EQ(listed.output, expected);
}

}  // namespace
