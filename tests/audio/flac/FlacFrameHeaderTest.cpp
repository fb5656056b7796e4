// Frame headers, checksums and the bit walk on hand-made frames: every header code the
// reader decodes, each refusal with its status, and both CRCs against a bit-by-bit
// reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "audio/flac/FLAC_FrameReader.h"
#include "audio/flac/FLAC_Reader.h"
#include "audio/flac/FlacCrc.h"
#include "tests/audio/flac/FlacSynth.h"
#include "tests/common/TestSupport.h"

using flacsynth::Frame;
using testsupport::HexBytes;

namespace {

// Reference for FlacCrc16 with no table: polynomial 0x8005, most significant bit first, starting
// at 0 and with no final XOR. An empty vector therefore gives 0, and the single byte 0x01 gives
// 0x8005: it enters as 0x0100, seven shifts bring it to 0x8000, and the eighth pushes the bit out
// and XORs the polynomial in.
uint16_t BitwiseCrc16(const std::vector<uint8_t>& data) {
  uint16_t crc = 0;
  for (uint8_t byte : data) {
    crc ^= static_cast<uint16_t>(byte << 8);
    // The top bit is tested before the shift that drops it. The shift itself is done in int, so
    // the cast is what cuts the carried-out bit 16 off again.
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
  }
  return crc;
}

// The same reference for the header checksum, with polynomial 0x07 in an 8-bit register. The byte
// fills the whole register, so it needs no shift on the way in; 0x01 alone gives 0x07.
uint8_t BitwiseCrc8(const std::vector<uint8_t>& data) {
  uint8_t crc = 0;
  for (uint8_t byte : data) {
    crc ^= byte;
    for (int i = 0; i < 8; ++i) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

TEST(FlacCrc, TablesAgreeWithTheBitwiseDefinitionAndContinue) {
  // The fixed seed gives the same bytes on every run, so a failing length can be reproduced.
  std::mt19937 random(7);
  // Long runs go through the carry-less multiply where the processor has it: lengths on
  // either side of its least run, of its 64-byte steps and of its 16-byte blocks.
  for (size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 127, 128, 129, 143, 144, 191, 192, 193, 255, 400, 4097, 70001}) {
    std::vector<uint8_t> data(length);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    // Length 0 is in the list, so both functions must also take an empty run and give 0, with
    // whatever pointer an empty vector returns.
    EXPECT_EQ(FlacCrc16(data.data(), data.size()), BitwiseCrc16(data)) << length;
    EXPECT_EQ(FlacCrc8(data.data(), data.size()), BitwiseCrc8(data)) << length;
    // Continued over two runs it is the CRC of the whole.
    const size_t half = length / 3;
    // The third argument is the CRC so far. The split at a third puts unequal runs on the two
    // sides: 400 bytes become 133 and 267. For lengths 0 and 1 the first run is empty and the
    // continuation starts from 0.
    EXPECT_EQ(FlacCrc16(data.data() + half, length - half, FlacCrc16(data.data(), half)), BitwiseCrc16(data));
    EXPECT_EQ(FlacCrc8(data.data() + half, length - half, FlacCrc8(data.data(), half)), BitwiseCrc8(data));
    // The CRC of a run behind another follows from the two runs' own CRCs.
    const uint16_t front = FlacCrc16(data.data(), half);
    const uint16_t back = FlacCrc16(data.data() + half, length - half);
    // CRCs that start at 0 and have no final XOR are linear: the CRC of front and back joined is
    // the front's CRC carried over as many zero bytes as the back is long, XORed with the back's
    // own. The count to pass is thus the length of the second run, not of the first.
    EXPECT_EQ(static_cast<uint16_t>(FlacCrc16Shift(front, length - half) ^ back), BitwiseCrc16(data)) << length;
  }
  // Check values of the two polynomials over "123456789".
  const std::vector<uint8_t> digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(FlacCrc8(digits.data(), digits.size()), 0xF4);
  EXPECT_EQ(FlacCrc16(digits.data(), digits.size()), 0xFEE8);
}

// F is what goes into the frame; the fields after it are what the parsed header must show. They
// are written out separately because a code and its meaning differ, as with channel code 10, which
// must give 2 channels of type 4.
struct HeaderCase {
  const char* Name;
  Frame F;
  int32_t BlockSize;
  int32_t SampleRate;
  int32_t Channels;
  int32_t ChannelType;
  int32_t Bits;
};

// Codes and values are set independently, so the caller must keep them consistent: size code 12
// goes with 4096, and a code 0 with the matching number in StreamValues. rateValue counts for rate
// codes 12 to 14, where the rate follows in the header itself. Fields not set here, such as Number
// and Blocking, keep Frame's defaults.
Frame With(int sizeCode, uint32_t blockSize, int rateCode, uint32_t rateValue, int channelCode = 1, int sizeBits = 4,
           int bits = 16) {
  Frame f;
  f.SizeCode = sizeCode;
  f.BlockSize = blockSize;
  f.RateCode = rateCode;
  f.RateValue = rateValue;
  f.ChannelCode = channelCode;
  f.SizeBitsCode = sizeBits;
  f.Bits = bits;
  return f;
}

// STREAMINFO values that codes 0 refer to.
const FLAC_FrameReader::Stream StreamValues{4608, 22050, 20};

// Rows vary around a base of size code 12 (4096 samples), rate code 9 (44100 Hz), two independent
// channels and 16 bits. The unit of a stored rate depends on its code: 44 under code 12 is 44000
// Hz, 44100 under code 13 is taken as it is, and 4410 under code 14 is 44100 Hz. The rows named
// FromStreamInfo expect the numbers of StreamValues.
const HeaderCase HeaderCases[] = {
    {"blockCode0FromStreamInfo", With(0, 4608, 9, 0), 4608, 44100, 2, 1, 16},
    {"blockCode1", With(1, 192, 9, 0), 192, 44100, 2, 1, 16},
    {"blockCode5", With(5, 4608, 9, 0), 4608, 44100, 2, 1, 16},
    {"blockCode6", With(6, 17, 9, 0), 17, 44100, 2, 1, 16},
    {"blockCode7", With(7, 1000, 9, 0), 1000, 44100, 2, 1, 16},
    {"blockCode12", With(12, 4096, 9, 0), 4096, 44100, 2, 1, 16},
    {"blockCode15", With(15, 32768, 9, 0), 32768, 44100, 2, 1, 16},
    {"rateCode0FromStreamInfo", With(12, 4096, 0, 0), 4096, 22050, 2, 1, 16},
    {"rateCode1", With(12, 4096, 1, 0), 4096, 88200, 2, 1, 16},
    {"rateCode2", With(12, 4096, 2, 0), 4096, 176400, 2, 1, 16},
    {"rateCode3", With(12, 4096, 3, 0), 4096, 192000, 2, 1, 16},
    {"rateCode11", With(12, 4096, 11, 0), 4096, 96000, 2, 1, 16},
    {"rateCode12Kilohertz", With(12, 4096, 12, 44), 4096, 44000, 2, 1, 16},
    {"rateCode13Hertz", With(12, 4096, 13, 44100), 4096, 44100, 2, 1, 16},
    {"rateCode14TensOfHertz", With(12, 4096, 14, 4410), 4096, 44100, 2, 1, 16},
    {"mono8Bit", With(12, 4096, 9, 0, 0, 1, 8), 4096, 44100, 1, 1, 8},
    {"eightChannels", With(12, 4096, 9, 0, 7, 4), 4096, 44100, 8, 1, 16},
    {"leftSide", With(12, 4096, 9, 0, 8, 4), 4096, 44100, 2, 2, 16},
    {"rightSide", With(12, 4096, 9, 0, 9, 4), 4096, 44100, 2, 3, 16},
    {"midSide", With(12, 4096, 9, 0, 10, 4), 4096, 44100, 2, 4, 16},
    {"bits12", With(12, 4096, 9, 0, 1, 2, 12), 4096, 44100, 2, 1, 12},
    {"bits20", With(12, 4096, 9, 0, 1, 5, 20), 4096, 44100, 2, 1, 20},
    {"bits24", With(12, 4096, 9, 0, 1, 6, 24), 4096, 44100, 2, 1, 24},
    {"bits32", With(12, 4096, 9, 0, 1, 7, 32), 4096, 44100, 2, 1, 32},
    {"bitsFromStreamInfo", With(12, 4096, 9, 0, 1, 0, 20), 4096, 44100, 2, 1, 20},
};

class HeaderCodes : public ::testing::TestWithParam<HeaderCase> {};

// Name becomes the end of the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Codes, HeaderCodes, ::testing::ValuesIn(HeaderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(HeaderCodes, DecodeAndWalk) {
  const HeaderCase& c = GetParam();
  const std::vector<uint8_t> frame = flacsynth::MakeFrame(c.F);
  FLAC_FrameHeader h;
  size_t length = 0;
  // A refusal ends the test here, because the checks below use length as an index and as a loop
  // bound.
  ASSERT_EQ(FLAC_FrameReader::ParseHeader(frame.data(), frame.size(), false, StreamValues, h, length),
            FLAC_FrameStatus::Valid);
  EXPECT_EQ(h.BlockSize, c.BlockSize);
  EXPECT_EQ(h.SampleRate, c.SampleRate);
  EXPECT_EQ(h.Channels, c.Channels);
  EXPECT_EQ(h.ChannelType, c.ChannelType);
  EXPECT_EQ(h.BitsPerSample, c.Bits);
  EXPECT_EQ(h.FrameNumber, 0);
  EXPECT_EQ(h.SampleNumber, -1);
  // length counts the header with its CRC-8, which makes the checksum its last byte.
  EXPECT_EQ(h.Crc8, frame[length - 1]);
  // Three such frames after a STREAMINFO with the values above walk without an error.
  testsupport::TempDir dir;
  std::vector<Frame> frames(3, c.F);
  // With fixed-size blocks the header carries a frame index, so the copies are numbered 0, 1, 2
  // instead of sharing the number of the case's frame.
  for (uint32_t i = 0; i < 3; ++i) frames[i].Number = i;
  const uint32_t channels = static_cast<uint32_t>(c.Channels);
  // 4608, 22050 and 20 repeat StreamValues, so a code 0 means the same to the reader as to the
  // direct parse above. The zeros are FLAC's "unknown" for the frame sizes and the total sample
  // count.
  testsupport::WriteBytes(dir / "s.flac",
                          flacsynth::Stream({flacsynth::Block(true, 0, flacsynth::StreamInfoBody(4608, 4608, 0, 0, 22050,
                                                                                                  channels, 20, 0))},
                                            frames));
  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  ASSERT_TRUE(reader.Open(dir.u16("s.flac")));
  // Scan returns true when it found damage, so false is the good result.
  EXPECT_FALSE(reader.Scan(false));
  EXPECT_EQ(reader.FrameCount, 3u);
  EXPECT_EQ(reader.SampleCount, 3u * static_cast<uint32_t>(c.BlockSize));
  // Any byte short of the header is a read failure.
  for (size_t n = 0; n < length; ++n) {
    FLAC_FrameHeader cut;
    size_t ignored = 0;
    EXPECT_EQ(FLAC_FrameReader::ParseHeader(frame.data(), n, false, StreamValues, cut, ignored),
              FLAC_FrameStatus::HeaderReadError)
        << n;
  }
}

// The number a frame carries, read with the stream's kind of numbering.
std::pair<int64_t, int64_t> NumbersOf(uint64_t number, bool blocking, bool variableStream) {
  // Returns frame number and sample number, of which the one that does not apply is -1. The status
  // is checked with EXPECT because ASSERT cannot be used in a function that returns a value; after
  // a refusal the comparison in the caller still runs.
  Frame f;
  f.Number = number;
  f.Blocking = blocking;
  const auto frame = flacsynth::MakeFrame(f);
  FLAC_FrameHeader h;
  size_t length = 0;
  EXPECT_EQ(FLAC_FrameReader::ParseHeader(frame.data(), frame.size(), variableStream, StreamValues, h, length),
            FLAC_FrameStatus::Valid);
  return {h.FrameNumber, h.SampleNumber};
}

TEST(FrameHeader, NumbersByKindAndBlockingBit) {
  using Numbers = std::pair<int64_t, int64_t>;
  // The values sit at the length steps of the UTF-8-like coding: 0x7F is the last number that fits
  // one byte, 0x80 the first with two, 0x7FF and 0x800 part two from three, and 0x7FFFFFFF fills
  // the 31 bits of six bytes.
  for (uint64_t number : {uint64_t{0}, uint64_t{0x7F}, uint64_t{0x80}, uint64_t{0x7FF}, uint64_t{0x800},
                          uint64_t{0xFFFF}, uint64_t{0x1FFFFF}, uint64_t{0x3FFFFFF}, uint64_t{0x7FFFFFFF}}) {
    const int64_t n = static_cast<int64_t>(number);
    EXPECT_EQ(NumbersOf(number, false, false), (Numbers{n, -1}));
    // A variable stream reads the same bytes as a sample number.
    EXPECT_EQ(NumbersOf(number, false, true), (Numbers{-1, n}));
  }
  // The blocking bit: a 36-bit sample number, whatever the stream says.
  for (uint64_t number : {uint64_t{4096}, uint64_t{0x80000000}, uint64_t{0xFFFFFFFFF}}) {
    // 0x80000000 is the first number that needs the seven-byte form and 0xFFFFFFFFF fills its 36
    // bits. The stream is given as fixed, so a sample number here can come from the frame's own
    // bit alone.
    EXPECT_EQ(NumbersOf(number, true, false), (Numbers{-1, static_cast<int64_t>(number)}));
  }
}

struct Refusal {
  const char* Name;
  const char* Hex;  // header bytes; the CRC-8 byte is not reached
  FLAC_FrameStatus Status;
};

// The rows with a bad field start from FF F8 C9 18 00 and spoil one thing, so the status does not
// hang on the order of the parser's checks. In C9 the halves are size code 12 and rate code 9; in
// 18 they are channel code 1, then three bits of sample size code 4 and the zero bit. Thus 16
// holds size code 3. In numberCut, E0 announces a three-byte number of which one byte is left.
const Refusal Refusals[] = {
    {"noSync", "FF F0 C9 18 00", FLAC_FrameStatus::SyncError},
    {"zeroBit", "FF F8 C9 19 00", FLAC_FrameStatus::ZeroFieldError},
    {"reservedBit", "FF FA C9 18 00", FLAC_FrameStatus::ReservedFieldError},
    {"channelCode11", "FF F8 C9 B8 00", FLAC_FrameStatus::ChannelFieldError},
    {"channelCode15", "FF F8 C9 F8 00", FLAC_FrameStatus::ChannelFieldError},
    {"sampleSizeCode3", "FF F8 C9 16 00", FLAC_FrameStatus::BitsPerSampleFieldError},
    {"sampleRateCode15", "FF F8 CF 18 00", FLAC_FrameStatus::SampleRateFieldError},
    {"fewerThanFourBytes", "FF F8 C9", FLAC_FrameStatus::HeaderReadError},
    {"numberCut", "FF F8 C9 18 E0 80", FLAC_FrameStatus::HeaderReadError},
};

class HeaderRefusals : public ::testing::TestWithParam<Refusal> {};

INSTANTIATE_TEST_SUITE_P(Refusals, HeaderRefusals, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(HeaderRefusals, GiveTheirStatus) {
  const std::vector<uint8_t> bytes = HexBytes(GetParam().Hex);
  FLAC_FrameHeader h;
  size_t length = 0;
  EXPECT_EQ(FLAC_FrameReader::ParseHeader(bytes.data(), bytes.size(), false, StreamValues, h, length),
            GetParam().Status);
}

TEST(FrameHeader, WrongCrc8IsRefused) {
  std::vector<uint8_t> frame = flacsynth::MakeFrame(Frame{});
  FLAC_FrameHeader h;
  size_t length = 0;
  // This first parse shows that the frame is good before the change and tells where its CRC-8
  // lies.
  ASSERT_EQ(FLAC_FrameReader::ParseHeader(frame.data(), frame.size(), false, StreamValues, h, length),
            FLAC_FrameStatus::Valid);
  // Only the stored checksum changes; the fields before it still decode, so nothing else can cause
  // the refusal.
  frame[length - 1] ^= 1;
  EXPECT_EQ(FLAC_FrameReader::ParseHeader(frame.data(), frame.size(), false, StreamValues, h, length),
            FLAC_FrameStatus::HeaderCrc8Error);
}

// The texts are compared letter for letter, so a change to one of these must be made here too.
TEST(FrameStatus, Texts) {
  EXPECT_EQ(std::u16string(FrameStatusText(FLAC_FrameStatus::Valid)), u"no error");
  EXPECT_EQ(std::u16string(FrameStatusText(FLAC_FrameStatus::SyncError)), u"frame header sychronization error");
  EXPECT_EQ(std::u16string(FrameStatusText(FLAC_FrameStatus::FrameCrc16Error)), u"frame CRC16 error");
  EXPECT_EQ(std::u16string(FrameStatusText(FLAC_FrameStatus::LpcReadError)), u"subframe LPC prediction data read error");
  EXPECT_EQ(std::u16string(FrameStatusText(FLAC_FrameStatus::ZeroFieldError)), u"raw 'zero' field value error");
  // A number outside the named statuses must get the fallback text.
  EXPECT_EQ(std::u16string(FrameStatusText(static_cast<FLAC_FrameStatus>(99))), u"an unknown error");
}

}  // namespace
