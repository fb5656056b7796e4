// The TTA stream layer and codec without outside tools: frame arithmetic, bit order,
// headers that must be refused before anything is sized from them, and the float split.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "audio/tta/TTA_BitReader.h"
#include "audio/tta/TTA_BitWriter.h"
#include "audio/tta/TTA_Decoder.h"
#include "audio/tta/TTA_FloatSplit.h"
#include "audio/tta/TTA_Reader.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/LittleEndian.h"
#include "tests/audio/tta/TtaTestFiles.h"
#include "tests/common/TestSupport.h"

namespace {

using TTALib::TTAException;
using TTALib::TTAHeader;
using testsupport::TempDir;

// The expected frame lengths are the rate times 256 / 245, rounded down: 44100 gives exactly
// 46080, and 48000 gives 50155 from 50155.1. The cases cover a length that fills its frames, one
// sample more, which adds a frame of one sample, and an empty stream.
TEST(TtaFormat, FrameLengthsAndCountsFollowTheRate) {
  struct Case {
    uint32_t Rate, Length, ExpectedFrameLength, ExpectedFrames, ExpectedLast;
  };
  const Case cases[] = {
      {44100, 46080, 46080, 1, 46080}, {44100, 46081, 46080, 2, 1},  {48000, 100310, 50155, 2, 50155},
      {8000, 8360, 8359, 2, 1},        {32000, 0, 33436, 0, 0},      {1, 5, 1, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rate);
    const TTAHeader h = ttatest::PcmHeader(c.Rate, 2, 16, c.Length);
    EXPECT_EQ(h.FrameLength(), c.ExpectedFrameLength);
    EXPECT_EQ(h.FrameCount(), c.ExpectedFrames);
    // One 4-byte entry per frame and 4 bytes for the table's CRC, so even an empty stream has a
    // 4-byte table.
    EXPECT_EQ(h.SeekTableBytes(), 4 * (c.ExpectedFrames + 1));
    // Without frames, ExpectedFrames - 1 would wrap around to the largest uint32_t.
    if (c.ExpectedFrames) {
      EXPECT_EQ(h.FrameSamples(c.ExpectedFrames - 1), c.ExpectedLast);
    }
  }
}

TEST(TtaFormat, BitsArePackedLowestFirst) {
  TTALib::BitWriter bits;
  bits.Reserve(16);
  bits.WriteBits(1, 1);
  bits.WriteBits(0, 1);
  bits.WriteBits(1, 1);
  size_t length = 0;
  // The bits 1, 0, 1 fill the byte from its lowest bit, giving binary 101; the unfinished byte is
  // filled up with zeros.
  EXPECT_EQ(bits.Finish(length)[0], 0x05);
  EXPECT_EQ(length, 1u);
  bits.Clear();
  // A unary 3 is three ones and a closing zero, which gives 0x07 in the low four bits. The 2 then
  // lands in bits 4 and 5 as 0x20, together 0x27.
  bits.WriteUnary(3);
  bits.WriteBits(2, 2);
  EXPECT_EQ(bits.Finish(length)[0], 0x27);
  EXPECT_EQ(length, 1u);
}

TEST(TtaFormat, UnaryRunsAreReadAcrossTheWholeCache) {
  struct Case {
    std::vector<uint8_t> Bytes;
    uint32_t Expected;
    // Whether a complete run can be read; Expected counts only when it can.
    bool Read;
  };
  const Case cases[] = {
      // 63 ones and a zero fill the 64-bit cache exactly.
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 63, true},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, 64, true},
      {{0x07}, 3, true},
      // Ones up to the frame's end: no zero comes.
      {{0xFF, 0xFF}, 0, false},
  };
  for (const Case& c : cases) {
    TTALib::BitReader bits(c.Bytes.data(), c.Bytes.size());
    uint32_t value = 0;
    EXPECT_EQ(bits.ReadUnary(value, 1u << 20), c.Read);
    if (c.Read) {
      EXPECT_EQ(value, c.Expected);
    }
  }
}

// A stream of silence at 44100 Hz made by our encoder.
std::vector<uint8_t> SilentStream(const TempDir& dir, uint32_t samples) {
  // Stereo, so there are two values per sample.
  std::vector<int32_t> values(size_t{samples} * 2, 0);
  return ttatest::EncodeWithOurs(dir / "silent.tta", ttatest::PcmHeader(44100, 2, 16, samples), values);
}

// Overwrites the first TTAHeader::Size bytes in place and leaves the rest of the stream alone;
// bytes must already be that long.
void RenderInto(std::vector<uint8_t>& bytes, const TTAHeader& h) {
  uint8_t header[TTAHeader::Size];
  h.Render(header);
  std::memcpy(bytes.data(), header, TTAHeader::Size);
}

// Each case spoils a fresh copy of one sound stream. The decoder must throw with the expected
// code, and the reader must both fail to open the file and report it as damaged.
TEST(TtaFormat, BadHeadersAreRefusedBeforeAnythingIsSized) {
  TempDir dir;
  const std::vector<uint8_t> sound = SilentStream(dir, 50000);
  struct Case {
    const char* Name;
    int Code;
    std::function<void(std::vector<uint8_t>&)> Spoil;
  };
  // Makes a function that parses the sound header, changes one field and renders it back. The auto
  // member pointer lets it serve fields of different types, and the cast fits the value to the
  // field's own type.
  const auto field = [](auto TTAHeader::*member, uint32_t value) {
    return [member, value](std::vector<uint8_t>& b) {
      uint8_t raw[TTAHeader::Size];
      std::memcpy(raw, b.data(), TTAHeader::Size);
      TTAHeader h = TTAHeader::Parse(raw);
      h.*member = static_cast<std::remove_reference_t<decltype(h.*member)>>(value);
      RenderInto(b, h);
    };
  };
  // With a length of 0xFFFFFFFF at 44100 Hz the header asks for 93207 frames and so for a seek
  // table of 372832 bytes, which this short stream of silence does not hold; hence ReadFailed and
  // not Format. Byte 3 is the last of the signature, and byte 19 lies in the CRC that closes the
  // 22-byte header.
  const Case cases[] = {
      {"zero channels", TTAException::Format, field(&TTAHeader::Channels, 0)},
      {"zero bits", TTAException::Format, field(&TTAHeader::BitsPerSample, 0)},
      {"40 bits", TTAException::Format, field(&TTAHeader::BitsPerSample, 40)},
      {"32-bit PCM", TTAException::Format, field(&TTAHeader::BitsPerSample, 32)},
      {"format 2", TTAException::Format, field(&TTAHeader::Format, 2)},
      {"rate 0", TTAException::Format, field(&TTAHeader::SampleRate, 0)},
      {"absurd rate", TTAException::Format, field(&TTAHeader::SampleRate, 0xFFFFFFFF)},
      {"thousands of channels", TTAException::Format, field(&TTAHeader::Channels, 4000)},
      {"table past the end", TTAException::ReadFailed, field(&TTAHeader::DataLength, 0xFFFFFFFF)},
      {"other signature", TTAException::Format, [](std::vector<uint8_t>& b) { b[3] = '2'; }},
      {"header CRC", TTAException::Corrupt, [](std::vector<uint8_t>& b) { b[19] ^= 1; }},
      {"ten bytes", TTAException::ReadFailed, [](std::vector<uint8_t>& b) { b.resize(10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = sound;
    c.Spoil(bytes);
    const auto path = dir / "bad.tta";
    testsupport::WriteBytes(path, bytes);
    auto in = CreateBinFileReader(FileIO_PosixBuffered, 4096);
    ASSERT_TRUE(in->Open(dir.u16("bad.tta"), false));
    try {
      // The constructor itself has to refuse the stream; reaching the next line is the failure.
      TTALib::TTADecoder decoder(in.get());
      ADD_FAILURE() << "accepted";
    } catch (const TTAException& e) {
      EXPECT_EQ(e.Code, c.Code);
    }
    in->Close();
    TTA_Reader reader(FileIO_PosixBuffered, 4096);
    EXPECT_FALSE(reader.Open(dir.u16("bad.tta")));
    EXPECT_TRUE(reader.Scan(false));
  }
}

TEST(TtaFormat, DamagedFramesPlayAsSilenceAndDamagedTablesEndTheStream) {
  TempDir dir;
  // Three frames of a steady non-zero signal.
  const TTAHeader header = ttatest::PcmHeader(44100, 2, 16, 3 * 46080 - 7);
  std::vector<int32_t> values(size_t{header.DataLength} * 2);
  // Values run from -1000 to 1000, so a frame replaced by silence stands out.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>((i * 7919) % 2001) - 1000;
  const std::vector<uint8_t> sound = ttatest::EncodeWithOurs(dir / "sound.tta", header, values);
  const size_t table = TTAHeader::Size;
  // 16 bytes of table are three frame entries and the CRC. The first entry is the byte length of
  // frame 1, so adding it gives the start of frame 2.
  const size_t second = table + 16 + GetLE32(sound.data() + table);

  std::vector<uint8_t> frame = sound;
  frame[second + 50] ^= 0x20;
  testsupport::WriteBytes(dir / "frame.tta", frame);
  const ttatest::Decoded d = ttatest::DecodeWithOurs(dir / "frame.tta");
  EXPECT_EQ(d.DamagedFrames, 1u);
  ASSERT_EQ(d.Values.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // The values of both channels are interleaved, so frame 2 covers values 92160 to 184319. All
    // others must come through unchanged.
    const bool inSecond = i >= 2 * 46080 && i < 4 * 46080;
    if (d.Values[i] != (inSecond ? 0 : values[i])) {
      ADD_FAILURE() << "value " << i;
      break;
    }
  }

  // With the table damaged too nothing says where frame 3 starts.
  std::vector<uint8_t> both = frame;
  // Changes the first frame's entry, so the table no longer matches its CRC.
  both[table + 1] ^= 1;
  testsupport::WriteBytes(dir / "both.tta", both);
  EXPECT_THROW(ttatest::DecodeWithOurs(dir / "both.tta"), TTAException);
  // A file cut off inside frame 3: the stream ends after frame 2, its last whole frame.
  std::vector<uint8_t> cut(sound.begin(), sound.begin() + static_cast<long>(second + GetLE32(sound.data() + table + 4) + 9));
  // The file now ends nine bytes into frame 3. A frame that is cut short is left out and not
  // counted as damaged.
  testsupport::WriteBytes(dir / "cut.tta", cut);
  const ttatest::Decoded c = ttatest::DecodeWithOurs(dir / "cut.tta");
  EXPECT_EQ(c.DamagedFrames, 0u);
  EXPECT_TRUE(c.Values == std::vector<int32_t>(values.begin(), values.begin() + 4 * 46080));
  // Cut off right after frame 2: the stream ends there.
  cut.resize(second + GetLE32(sound.data() + table + 4));
  testsupport::WriteBytes(dir / "cut.tta", cut);
  const ttatest::Decoded shortened = ttatest::DecodeWithOurs(dir / "cut.tta");
  EXPECT_EQ(shortened.DamagedFrames, 0u);
  EXPECT_TRUE(shortened.Values == std::vector<int32_t>(values.begin(), values.begin() + 4 * 46080));

  // A damaged table alone: the frames are found one after another.
  std::vector<uint8_t> tableOnly = sound;
  tableOnly[table + 1] ^= 1;
  testsupport::WriteBytes(dir / "table.tta", tableOnly);
  // The same table damage threw above together with a broken frame; with sound frames every value
  // must come back.
  EXPECT_TRUE(ttatest::DecodeWithOurs(dir / "table.tta").Values == values);
}

TEST(TtaFormat, FloatSamplesRoundTrip) {
  TempDir dir;
  // The length of 0 is provisional and is set once the values are counted.
  TTAHeader header = ttatest::PcmHeader(48000, 2, 32, 0);
  header.Format = TTAHeader::FormatFloat;
  std::mt19937 random(27);
  std::vector<int32_t> values;  // two slots per channel: the float's bits, then unused
  const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.999f, 1e-30f, 3.0e38f};
  for (float f : special) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    for (int c = 0; c < 2; ++c) values.insert(values.end(), {static_cast<int32_t>(bits), 0});
  }
  for (int i = 0; i < 120000; ++i) {
    // Every third number is scaled down to a thousandth, so that small magnitudes are covered too.
    const float f = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random) * (i % 3 ? 1.0f : 1e-3f);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    values.insert(values.end(), {static_cast<int32_t>(bits), 0});
  }
  // Two channels of two slots make four values per sample: 240032 values are 60008 samples, more
  // than one frame of 50155 at this rate.
  header.DataLength = static_cast<uint32_t>(values.size() / 4);
  ttatest::EncodeWithOurs(dir / "float.tta", header, values);
  const ttatest::Decoded d = ttatest::DecodeWithOurs(dir / "float.tta");
  ASSERT_EQ(d.Values.size(), values.size());
  // Only the even slots carry float bits. They are compared as integers, which tells -0.0 from
  // 0.0.
  for (size_t i = 0; i < values.size(); i += 2) {
    if (d.Values[i] != values[i]) {
      ADD_FAILURE() << "float " << i / 2 << " bits " << std::hex << values[i] << " came back as " << d.Values[i];
      break;
    }
  }
  // Whatever the decoder makes of any pair of values joins back after a second split.
  for (int i = 0; i < 200000; ++i) {
    // The random shift spreads the numbers over all magnitudes; a shift by 31 leaves only 0 or -1.
    const int32_t high = static_cast<int32_t>(random()) >> (random() % 32);
    const int32_t low = static_cast<int32_t>(random()) >> (random() % 32);
    const uint32_t bits = TTALib::JoinFloat(high, low);
    int32_t h2 = 0, l2 = 0;
    TTALib::SplitFloat(bits, h2, l2);
    // The joined bits are compared and not the pairs, so the second split may choose another pair
    // for the same float.
    ASSERT_EQ(TTALib::JoinFloat(h2, l2), bits) << high << " " << low;
  }
}

}  // namespace
