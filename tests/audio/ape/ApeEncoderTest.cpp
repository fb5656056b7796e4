// Our codec library's encoder through the program's loader, on PCM that sox makes: ffmpeg
// (with its CRC check) decodes every file to exactly the input, JMAC verifies it and
// decodes it to the same PCM, our decoder reads back what was encoded, and the file equals
// the one JMAC writes for the same WAVE, apart from the differences named in each case.
#include <gtest/gtest.h>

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

constexpr const char* Java = apetest::JmacCommand;

// How our file compares with JMAC's for the same WAVE.
enum class Versus {
  Identical,
  // JMAC keeps the WAVE's pad byte after odd-sized data as terminating data (descriptor
  // bytes 32 to 35, then the RIFF size and the MD5); the frames are the same.
  PadByte,
  // JMAC reads 16-bit mono samples without their sign (a negative sample enters its
  // predictor 65536 too high); decoders keep the low 16 bits, so its files decode right but
  // are several times larger. The first differing byte is in the first frame holding a
  // negative sample; header, WAV header and the first frame's CRC are the same.
  Mono16Frames,
  // JMAC marks a frame of at most three blocks with frame flags (the CRC's top bit and a
  // flags word after it), where the frame holds no silence to skip; we write none. The
  // first differing byte is the CRC's last, right after the WAV header.
  ShortFrameFlags,
};

struct Case {
  const char* Name;
  int Bits, Channels, Rate, Level;
  const char* Synth;  // sox's effects after the output file
  Versus Jmac;
};

// Lengths end inside a frame (73728 blocks up to High, 294912 at Extra high, 1179648 at
// Insane), after more than one frame, or hold a single block.
const Case Cases[] = {
    {"tone_fast", 16, 2, 44100, 1000, "synth 100000s sine 440 sine 660", Versus::Identical},
    {"tone_normal", 16, 2, 44100, 2000, "synth 160000s sine 440 sine 660", Versus::Identical},
    {"tone_high", 16, 2, 44100, 3000, "synth 100000s sine 440 sine 660", Versus::Identical},
    {"tone_extra", 16, 2, 44100, 4000, "synth 100000s sine 440 sine 660", Versus::Identical},
    {"tone_insane", 16, 2, 44100, 5000, "synth 100000s sine 440 sine 660", Versus::Identical},
    {"noise_normal", 16, 2, 48000, 2000, "synth 80000s whitenoise pinknoise vol 0.9", Versus::Identical},
    {"noise_insane", 16, 2, 48000, 5000, "synth 30000s whitenoise brownnoise vol 0.9", Versus::Identical},
    {"silence_high", 16, 2, 44100, 3000, "trim 0 20000s", Versus::Identical},
    {"single_block", 16, 2, 44100, 2000, "synth 1s sine 440", Versus::ShortFrameFlags},
    {"full24_extra", 24, 2, 96000, 4000, "synth 60000s sine 1000 whitenoise vol 0.999", Versus::Identical},
    {"noise24_normal", 24, 2, 44100, 2000, "synth 75000s whitenoise vol 0.98", Versus::Identical},
    {"stereo8_normal", 8, 2, 22050, 2000, "synth 30000s sine 300 whitenoise vol 0.9", Versus::Identical},
    {"mono8_fast", 8, 1, 8000, 1000, "synth 80001s sine 300", Versus::Identical},
    {"mono8_high", 8, 1, 22050, 3000, "synth 30001s whitenoise vol 0.9", Versus::Identical},
    {"mono8_padded", 8, 1, 22050, 2000, "synth 3.1 sine 300", Versus::PadByte},
    {"mono16_normal", 16, 1, 44100, 2000, "synth 90000s pinknoise vol 0.8", Versus::Mono16Frames},
    {"mono24_insane", 24, 1, 48000, 5000, "synth 20000s whitenoise vol 0.98", Versus::Identical},
};

// Descriptor fields and the parts they describe.
struct Layout {
  uint32_t SeekBytes = 0, WavBytes = 0, FrameBytes = 0, TerminatingBytes = 0;
  size_t Header() const { return 52; }
  size_t Seek() const { return 76; }
  size_t Wav() const { return 76 + SeekBytes; }
  size_t Frames() const { return Wav() + WavBytes; }
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

Layout ReadLayout(const std::vector<uint8_t>& b) {
  Layout l;
  if (b.size() < 76) return l;
  l.SeekBytes = Le32(b, 16);
  l.WavBytes = Le32(b, 20);
  l.FrameBytes = Le32(b, 24);
  l.TerminatingBytes = Le32(b, 32);
  return l;
}

bool SameRange(const std::vector<uint8_t>& a, size_t aAt, const std::vector<uint8_t>& b, size_t bAt, size_t n) {
  return aAt + n <= a.size() && bAt + n <= b.size() && std::memcmp(a.data() + aAt, b.data() + bAt, n) == 0;
}

class ApeEncoder : public apetest::OurLibraryTest {
protected:
  // Encodes pcm into path in pieces of `piece` bytes (cut anywhere, even inside a block);
  // through LockBuffer/UnlockBuffer when inPlace. The result of Finish.
  static int Encode(const fs::path& path, const std::vector<uint8_t>& pcm, const Case& c, size_t piece, bool inPlace) {
    APE_COMPRESS_HANDLE e = Lib().c_APECompress_Create(nullptr);
    EXPECT_NE(e, nullptr);
    if (!e) return -1;
    uint8_t format[4096] = {};
    EXPECT_EQ(Lib().FillWaveFormatEx(format, c.Rate, c.Bits, c.Channels), 0);
    int result = Lib().c_APECompress_StartW(e, path.wstring().c_str(), format, -1, c.Level, nullptr, -1);
    EXPECT_EQ(result, 0) << c.Name;
    for (size_t at = 0; result == 0 && at < pcm.size(); at += piece) {
      const size_t n = std::min(piece, pcm.size() - at);
      if (!inPlace) {
        result = Lib().c_APECompress_AddData(e, const_cast<uint8_t*>(pcm.data() + at), static_cast<int>(n));
        continue;
      }
      for (size_t done = 0; result == 0 && done < n;) {
        int room = 0;
        unsigned char* buffer = Lib().c_APECompress_LockBuffer(e, &room);
        EXPECT_EQ(room, Lib().c_APECompress_GetBufferBytesAvailable(e));
        if (!buffer || room <= 0) return -1;
        const size_t take = std::min<size_t>(static_cast<size_t>(room), n - done);
        std::memcpy(buffer, pcm.data() + at + done, take);
        result = Lib().c_APECompress_UnlockBuffer(e, static_cast<int>(take), 1);
        done += take;
      }
    }
    EXPECT_EQ(result, 0) << c.Name;
    result = Lib().c_APECompress_Finish(e, nullptr, 0, 0);
    Lib().c_APECompress_Destroy(e);
    return result;
  }
};

TEST_F(ApeEncoder, FilesDecodeToTheInputVerifyAndEqualJmacsOwn) {
  testsupport::TempDir dir;
  // The sources and their PCM, every case in parallel.
  std::string script;
  for (const Case& c : Cases) {
    const std::string base = ShellQuote((dir / c.Name).string());
    script += "( sox -R -n -r " + std::to_string(c.Rate) + " -b " + std::to_string(c.Bits) + " -c " +
              std::to_string(c.Channels) + " -t wavpcm " + base + ".wav " + c.Synth + " && sox " + base +
              ".wav -t raw " + base + ".raw ) &\n";
  }
  testsupport::Run(script + "wait\n");

  script.clear();
  for (size_t i = 0; i < std::size(Cases); ++i) {
    const Case& c = Cases[i];
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> pcm = testsupport::ReadBytes(dir / (std::string(c.Name) + ".raw"));
    ASSERT_FALSE(pcm.empty());
    // Pieces of 7777 bytes cut blocks apart; every other case fills the buffer in place.
    ASSERT_EQ(Encode(dir / (std::string(c.Name) + ".ape"), pcm, c, 7777, i % 2 == 1), 0);
    const std::string base = ShellQuote((dir / c.Name).string());
    const std::string fmt = c.Bits == 8 ? "u8" : (c.Bits == 24 ? "s24le" : "s16le");
    script += "( ffmpeg -v error -nostdin -err_detect crccheck+explode -i " + base + ".ape -f " + fmt + " -y " +
              base + ".ff 2>/dev/null; echo $? > " + base + ".ffrc; " + Java + " v " + base + ".ape > " + base +
              ".jv 2>&1; " + Java + " d " + base + ".ape " + base + ".jd.wav >/dev/null 2>&1; sox " + base +
              ".jd.wav -t raw " + base + ".jd; " + Java + " c" + std::to_string(c.Level) + " " + base + ".wav " +
              base + ".jc.ape >/dev/null 2>&1 ) &\n";
  }
  testsupport::Run(script + "wait\n");

  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    const fs::path base = dir / c.Name;
    const auto path = [&](const char* ext) { return fs::path(base.string() + ext); };
    const std::vector<uint8_t> pcm = testsupport::ReadBytes(path(".raw"));
    EXPECT_EQ(testsupport::ReadText(path(".ffrc")), "0\n");
    EXPECT_TRUE(testsupport::ReadBytes(path(".ff")) == pcm) << "ffmpeg's decode";
    const std::string verified = testsupport::ReadText(path(".jv"));
    EXPECT_NE(verified.find("Verifying"), std::string::npos);
    EXPECT_EQ(verified.find("Exception"), std::string::npos) << verified;
    EXPECT_TRUE(testsupport::ReadBytes(path(".jd")) == pcm) << "JMAC's decode";

    // Our decoder reads back what was encoded.
    int error = -1;
    APE_DECOMPRESS_HANDLE d = Lib().c_APEDecompress_CreateW(path(".ape").wstring().c_str(), &error);
    ASSERT_NE(d, nullptr);
    const auto info = [&](int id) { return static_cast<int64_t>(Lib().c_APEDecompress_GetInfo(d, id, 0, 0)); };
    EXPECT_EQ(info(1000), 3990);
    EXPECT_EQ(info(1001), c.Level);
    EXPECT_EQ(info(1003), c.Rate);
    EXPECT_EQ(info(1004), c.Bits);
    EXPECT_EQ(info(1006), c.Channels);
    EXPECT_EQ(info(1016), static_cast<int64_t>(pcm.size() / (c.Bits / 8 * c.Channels)));
    Lib().c_APEDecompress_Destroy(d);
    EXPECT_EQ(Lib().VerifyFile(path(".ape").c_str(), nullptr, nullptr, nullptr, 0), 0);

    const std::vector<uint8_t> ours = testsupport::ReadBytes(path(".ape"));
    const std::vector<uint8_t> jmac = testsupport::ReadBytes(path(".jc.ape"));
    ASSERT_GT(jmac.size(), 76u) << "JMAC wrote no file";
    const Layout o = ReadLayout(ours), j = ReadLayout(jmac);
    switch (c.Jmac) {
      case Versus::Identical:
        EXPECT_TRUE(ours == jmac);
        break;
      case Versus::PadByte:
        EXPECT_EQ(j.TerminatingBytes, 1u);
        EXPECT_EQ(o.TerminatingBytes, 0u);
        EXPECT_TRUE(SameRange(ours, 0, jmac, 0, 32)) << "descriptor before the terminating bytes";
        EXPECT_TRUE(SameRange(ours, o.Header(), jmac, j.Header(), 24 + o.SeekBytes)) << "header and seek table";
        EXPECT_TRUE(SameRange(ours, o.Wav() + 8, jmac, j.Wav() + 8, 36)) << "WAV header after the RIFF size";
        EXPECT_TRUE(SameRange(ours, o.Frames(), jmac, j.Frames(), o.FrameBytes)) << "frames";
        EXPECT_EQ(jmac.size(), ours.size() + 1);
        break;
      case Versus::Mono16Frames:
        EXPECT_TRUE(SameRange(ours, o.Header(), jmac, j.Header(), 24)) << "header";
        EXPECT_TRUE(SameRange(ours, o.Wav(), jmac, j.Wav(), 44)) << "WAV header";
        EXPECT_TRUE(SameRange(ours, o.Frames(), jmac, j.Frames(), 4)) << "the first frame's CRC";
        EXPECT_FALSE(ours == jmac);
        break;
      case Versus::ShortFrameFlags:
        EXPECT_TRUE(SameRange(ours, 0, jmac, 0, 24)) << "descriptor before the frame data's size";
        EXPECT_TRUE(SameRange(ours, o.Header(), jmac, j.Header(), 24 + o.SeekBytes + 44)) << "headers";
        EXPECT_TRUE(SameRange(ours, o.Frames(), jmac, j.Frames(), 3)) << "the CRC's low bytes";
        ASSERT_GT(jmac.size(), j.Frames() + 8);
        EXPECT_EQ(jmac[j.Frames() + 3] & 0x80, 0x80);
        EXPECT_EQ(ours[o.Frames() + 3] & 0x7F, jmac[j.Frames() + 3] & 0x7F);
        break;
    }
  }
}

TEST_F(ApeEncoder, NoAudioOrAPieceOfABlockFailsAndLeavesNoFile) {
  testsupport::TempDir dir;
  const Case stereo{"x", 16, 2, 44100, 2000, "", Versus::Identical};
  EXPECT_NE(Encode(dir / "empty.ape", {}, stereo, 4, false), 0);
  EXPECT_FALSE(fs::exists(dir / "empty.ape"));
  EXPECT_NE(Encode(dir / "piece.ape", std::vector<uint8_t>(4003, 1), stereo, 1000, false), 0);
  EXPECT_FALSE(fs::exists(dir / "piece.ape"));
}

TEST_F(ApeEncoder, KillAndDestroyBeforeFinishRemoveTheFile) {
  testsupport::TempDir dir;
  uint8_t format[4096] = {};
  ASSERT_EQ(Lib().FillWaveFormatEx(format, 44100, 16, 2), 0);
  std::vector<uint8_t> pcm(400000, 7);
  for (const bool kill : {true, false}) {
    const fs::path path = dir / (kill ? "killed.ape" : "destroyed.ape");
    APE_COMPRESS_HANDLE e = Lib().c_APECompress_Create(nullptr);
    ASSERT_EQ(Lib().c_APECompress_StartW(e, path.wstring().c_str(), format, -1, 2000, nullptr, -1), 0);
    ASSERT_EQ(Lib().c_APECompress_AddData(e, pcm.data(), static_cast<int>(pcm.size())), 0);
    EXPECT_TRUE(fs::exists(path));
    if (kill) {
      EXPECT_EQ(Lib().c_APECompress_Kill(e), 0);
      EXPECT_NE(Lib().c_APECompress_AddData(e, pcm.data(), 4), 0);
      EXPECT_NE(Lib().c_APECompress_Finish(e, nullptr, 0, 0), 0);
    }
    Lib().c_APECompress_Destroy(e);
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST_F(ApeEncoder, BadArgumentsFailCleanly) {
  testsupport::TempDir dir;
  uint8_t format[4096] = {};
  ASSERT_EQ(Lib().FillWaveFormatEx(format, 44100, 16, 2), 0);
  const std::wstring path = (dir / "x.ape").wstring();
  EXPECT_NE(Lib().c_APECompress_StartW(nullptr, path.c_str(), format, -1, 2000, nullptr, -1), 0);
  EXPECT_NE(Lib().c_APECompress_AddData(nullptr, nullptr, 0), 0);
  EXPECT_NE(Lib().c_APECompress_Finish(nullptr, nullptr, 0, 0), 0);
  int available = -1;
  EXPECT_EQ(Lib().c_APECompress_LockBuffer(nullptr, &available), nullptr);
  EXPECT_EQ(available, 0);
  Lib().c_APECompress_Destroy(nullptr);

  APE_COMPRESS_HANDLE e = Lib().c_APECompress_Create(nullptr);
  ASSERT_NE(e, nullptr);
  // Unknown levels, formats this encoder does not write, a path that cannot be made.
  EXPECT_NE(Lib().c_APECompress_StartW(e, path.c_str(), format, -1, 2500, nullptr, -1), 0);
  uint8_t thirtyTwo[4096] = {};
  ASSERT_EQ(Lib().FillWaveFormatEx(thirtyTwo, 44100, 32, 2), 0);
  EXPECT_NE(Lib().c_APECompress_StartW(e, path.c_str(), thirtyTwo, -1, 2000, nullptr, -1), 0);
  uint8_t six[4096] = {};
  ASSERT_EQ(Lib().FillWaveFormatEx(six, 44100, 16, 6), 0);
  EXPECT_NE(Lib().c_APECompress_StartW(e, path.c_str(), six, -1, 2000, nullptr, -1), 0);
  EXPECT_NE(Lib().c_APECompress_StartW(e, (dir / "no" / "x.ape").wstring().c_str(), format, -1, 2000, nullptr, -1), 0);
  EXPECT_FALSE(fs::exists(dir / "x.ape"));
  // A caller's audio size is a limit.
  ASSERT_EQ(Lib().c_APECompress_StartW(e, path.c_str(), format, 8, 2000, nullptr, -1), 0);
  uint8_t pcm[12] = {};
  EXPECT_NE(Lib().c_APECompress_AddData(e, pcm, 12), 0);
  EXPECT_NE(Lib().c_APECompress_UnlockBuffer(e, 1 << 30, 1), 0);
  Lib().c_APECompress_Destroy(e);
  EXPECT_FALSE(fs::exists(dir / "x.ape"));
}

}  // namespace
