// The FLAC reader on hand-made streams: the metadata walk's rules, the frame numbering,
// the scans and the report rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/flac/FLAC_Reader.h"
#include "baselib/ByteOrder.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/flac/FlacSynth.h"
#include "tests/audio/flac/FlacTools.h"
#include "tests/common/TestSupport.h"

using flacsynth::Block;
using flacsynth::Frame;
using flacsynth::StreamInfoBody;
using testsupport::TempDir;
using testsupport::U8;

namespace {

// Report rows: "[*] " + label filled with dots to 30, sub-rows to 27 and index rows to 24.
std::string Row(const std::string& label, const std::string& value) {
  return "[*] " + U8(PadWithDots(label)) + " " + value;
}
std::string Sub(const std::string& label, const std::string& value) {
  // The minus 3 pays for the longer prefix. "[*] " takes 4 columns and "   [>] " takes 7, so 4 +
  // 30 and 7 + 27 both end at column 34 and the values line up.
  return "   [>] " + U8(PadWithDots(label, -3)) + " " + value;
}
std::string IndexRow(const std::string& label, const std::string& value) {
  return "      [|] " + U8(PadWithDots(label, -6)) + " " + value;
}

// Each frame carries its index as number and as sample value. A frame number below 128 is coded in
// one byte, so the frames come out equally long, and tests multiply the size of one frame to find
// the others.
std::vector<Frame> Frames(uint32_t count, uint32_t blockSize = 4096) {
  std::vector<Frame> frames(count);
  for (uint32_t i = 0; i < count; ++i) {
    frames[i].Number = i;
    frames[i].BlockSize = blockSize;
    frames[i].Value = static_cast<int32_t>(i);
  }
  return frames;
}

// The two zeros are the smallest and largest frame size, where FLAC uses 0 for unknown. The
// default total of 40960 is ten frames of 4096; tests with fewer frames keep it, and Scan still
// returns false for them.
std::vector<uint8_t> Info(uint64_t total = 40960, uint32_t minBlock = 4096, uint32_t maxBlock = 4096) {
  return StreamInfoBody(minBlock, maxBlock, 0, 0, 44100, 2, 16, total);
}

// A seek point is 18 bytes, big-endian: 8 for the sample number, 8 for the stream offset, 2 for
// the samples in the frame. The offsets stay 0, so point 1 reads as sample 4096, offset 0, 4096
// samples.
std::vector<uint8_t> Seek(uint32_t points) {
  std::vector<uint8_t> body(points * 18, 0);
  for (uint32_t i = 0; i < points; ++i) {
    WriteBE(body.data() + i * 18, i * 4096, 8);
    WriteBE(body.data() + i * 18 + 16, 4096, 2);
  }
  return body;
}

// Gives each test a directory and one reader for its stream. Members are destroyed in reverse
// order, so Reader goes before the directory that holds its file.
class StreamFile : public ::testing::Test {
protected:
  // Every call rewrites s.flac and opens it with the same Reader, so a second call in a test
  // replaces the state that the first returned reference showed.
  FLAC_Reader& Open(const std::vector<uint8_t>& bytes, bool expectOpen = true) {
    testsupport::WriteBytes(Dir / "s.flac", bytes);
    // The result is kept because a gtest ASSERT cannot be used in a function that returns a value.
    // Tests that go on to read the stream assert Opened themselves.
    Opened = Reader.Open(Dir.u16("s.flac"));
    EXPECT_EQ(Opened, expectOpen);
    return Reader;
  }
  std::vector<std::string> Report(bool checkErrors) {
    TextLine out;
    Reader.PrintInfo(&out, checkErrors);
    std::vector<std::string> lines;
    for (const auto& line : out.Lines) lines.push_back(U8(line));
    return lines;
  }
  // Compares whole lines, so the number of dots and even a trailing space count.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  TempDir Dir;
  FLAC_Reader Reader{FileIO_PosixBuffered, FLAC_Reader::BufferSize};
  bool Opened = false;
};

TEST_F(StreamFile, WithoutStreamInfoTheFirstFrameStandsIn) {
  FLAC_Reader& r = Open(flacsynth::Stream({Block(true, 1, std::vector<uint8_t>(10, 0))}, Frames(5)));
  ASSERT_TRUE(Opened);
  EXPECT_FALSE(r.HasStreamInfo());
  EXPECT_EQ(r.StreamInfo.MaxBlockSize(), 4096u);
  EXPECT_EQ(r.StreamInfo.SampleRate(), 44100u);
  EXPECT_EQ(r.StreamInfo.Channels(), 2u);
  // A frame header says nothing about the length of the stream, so the total stays 0, which means
  // unknown.
  EXPECT_EQ(r.StreamInfo.TotalSamples(), 0u);
  // The quick scan has no length to take: it walks the frames.
  EXPECT_FALSE(r.Scan(true));
  // A quick scan that had to walk the frames counts as a full one.
  EXPECT_TRUE(r.FullyScanned);
  EXPECT_EQ(r.FrameCount, 5u);
  const auto lines = Report(false);
  EXPECT_FALSE(Has(lines, "[---\u00BB METADATA BLOCK \"STREAMINFO\" \u00AB---]"));
  EXPECT_TRUE(Has(lines, "[---\u00BB METADATA BLOCK \"PADDING\" \u00AB---]"));
}

TEST_F(StreamFile, UnknownAndMalformedBlocksAreSteppedOverByTheirLength) {
  // A reserved type, a short STREAMINFO, a block of 128 KiB and more, then a seek table
  // that comes after all of them and is still read.
  const std::vector<uint8_t> bytes =
      flacsynth::Stream({Block(false, 0, Info()), Block(false, 7, {1, 2, 3}), Block(false, 0, std::vector<uint8_t>(33, 0)),
                         Block(false, 6, std::vector<uint8_t>(140000, 0xFF)), Block(true, 3, Seek(2))},
                        Frames(10));
  FLAC_Reader& r = Open(bytes);
  ASSERT_TRUE(Opened);
  // STREAMINFO is 34 bytes long. The block of 33 is not kept, which leaves the valid one in front.
  EXPECT_EQ(r.Metadata.StreamInfos.size(), 1u);
  ASSERT_EQ(r.Metadata.SeekTables.size(), 1u);
  EXPECT_EQ(r.Metadata.SeekTables[0].PointCount, 2u);
  // The ten frames are equally long and end the file, so the first one starts ten frame sizes
  // before the end. A wrong step over any block would move this position.
  EXPECT_EQ(r.FirstFrame.Position, static_cast<int64_t>(bytes.size() - 10 * flacsynth::MakeFrame(Frames(1)[0]).size()));
  EXPECT_FALSE(r.Scan(false));
  EXPECT_EQ(r.FrameCount, 10u);
}

TEST_F(StreamFile, SeekTableLengths) {
  struct Case {
    size_t Bytes;
    uint32_t Points;
  };
  for (const Case c : {Case{36, 2}, Case{20, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.Bytes);
    std::vector<uint8_t> body = Seek(2);
    // Only complete points of 18 bytes count: 36 bytes give 2, 20 bytes give 1 with 2 bytes left
    // over, and an empty body gives a table with none. The leftover bytes must not shift the
    // frames that follow.
    body.resize(c.Bytes, 0);
    FLAC_Reader& r = Open(flacsynth::Stream({Block(false, 0, Info()), Block(true, 3, body)}, Frames(3)));
    ASSERT_EQ(r.Metadata.SeekTables.size(), 1u);
    EXPECT_EQ(r.Metadata.SeekTables[0].PointCount, c.Points);
    EXPECT_FALSE(r.Scan(false));
    EXPECT_EQ(r.FrameCount, 3u);
    const auto lines = Report(false);
    EXPECT_TRUE(Has(lines, Row("Number of seek point", std::to_string(c.Points) + " point(s)")));
  }
}

TEST_F(StreamFile, TheForbiddenTypeEndsTheWalkAndABlockPastTheEndFailsOpen) {
  std::vector<uint8_t> forbidden = Block(false, 127, {0, 0, 0, 0});
  // Type 127 is invalid in FLAC. The block lacks the last-block flag, yet the walk stops there,
  // and all four frames behind it are still found.
  FLAC_Reader& r = Open(flacsynth::Stream({Block(false, 0, Info()), forbidden}, Frames(4)));
  ASSERT_TRUE(Opened);
  EXPECT_EQ(r.Metadata.StreamInfos.size(), 1u);
  EXPECT_FALSE(r.Scan(false));
  EXPECT_EQ(r.FrameCount, 4u);

  std::vector<uint8_t> bytes = flacsynth::Stream({Block(false, 0, Info()), Block(true, 1, std::vector<uint8_t>(100))}, {});
  // The padding's header starts at 42: 4 bytes of marker, then 4 of header and 34 of body for
  // STREAMINFO. The top byte 0x81 is the last-block flag with type 1, and the low 24 bits are the
  // length, while only 100 bytes follow.
  WriteBE32(bytes.data() + 42, 0x81000000u | 1000u);  // the padding claims 1000 bytes
  Open(bytes, false);
  EXPECT_FALSE(Reader.IsOpen);
  // No frame after the metadata.
  Open(flacsynth::Stream({Block(true, 0, Info())}, {}), false);
}

TEST_F(StreamFile, AHeaderWithAWrongCrc8IsSkippedAndTheNextFrameRecorded) {
  std::vector<uint8_t> bytes = flacsynth::Stream({Block(true, 0, Info())}, Frames(6));
  const size_t frameSize = flacsynth::MakeFrame(Frames(1)[0]).size();
  // The marker takes 4 bytes and the whole STREAMINFO block 38, then two frames are passed over.
  const size_t third = 4 + 38 + 2 * frameSize;
  bytes[third + 5] ^= 0x01;  // frame 2's CRC-8
  FLAC_Reader& r = Open(bytes);
  ASSERT_TRUE(Opened);
  // Scan returns true when it met damage, so the tests of intact streams expect false.
  EXPECT_TRUE(r.Scan(false));
  EXPECT_EQ(r.FrameCount, 5u);
  ASSERT_EQ(r.Errors.size(), 1u);
  // The error is booked on the frame where the reader finds its footing again, not on the damaged
  // one. Frame 2 was expected at its start and frame 3 turned up one frame size later, which is
  // the distance; frame 3 itself is valid.
  EXPECT_EQ(r.Errors[0].FrameNumber, 3);
  EXPECT_EQ(r.Errors[0].Distance, static_cast<int64_t>(frameSize));
  EXPECT_EQ(r.Errors[0].Status, FLAC_FrameStatus::Valid);
  const auto lines = Report(true);
  EXPECT_EQ(lines[0], "Frame 3 found at " + std::to_string(frameSize) +
                          " byte(s) of distance from predicted position. Its audio data has [no error].");
  EXPECT_TRUE(Has(lines, Row("Number of bad frames", "1 frame(s)")));
}

TEST_F(StreamFile, FrameNumbersUntilTwoBlocksDiffer) {
  // A short last frame keeps frame numbers; two frames of another size make the stream a
  // variable one from the frame after the second.
  std::vector<Frame> frames = Frames(5);
  frames[4].BlockSize = 1000;
  // 1000 samples is not among the sizes a header can name by code alone. Code 7 makes the header
  // carry the size as a 16-bit field.
  frames[4].SizeCode = 7;
  FLAC_Reader& r = Open(flacsynth::Stream({Block(true, 0, Info(4 * 4096 + 1000))}, frames));
  EXPECT_FALSE(r.Scan(false));
  EXPECT_FALSE(r.ReportedVariable);
  EXPECT_EQ(r.SampleCount, 4u * 4096 + 1000);

  frames = Frames(7);
  // The two odd sizes sit at frames 2 and 4. One alone could be a short last frame, so frame
  // numbering holds through frame 4 and changes from frame 5 on.
  for (int i : {2, 4}) {
    frames[i].BlockSize = 1000;
    frames[i].SizeCode = 7;
  }
  Open(flacsynth::Stream({Block(true, 0, Info(0))}, frames));
  // The walk below has to start at the first frame again, whatever opening the file has already
  // read.
  ASSERT_TRUE(Reader.RewindFrames());
  std::vector<FLAC_FrameHeader> headers;
  FLAC_FrameHeader h;
  while (Reader.FindFrame(h, true) && Reader.CheckFrame(h) == FLAC_FrameStatus::Valid) headers.push_back(h);
  ASSERT_EQ(headers.size(), 7u);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(headers[i].FrameNumber, i) << i;
  for (int i = 5; i <= 6; ++i) {
    EXPECT_EQ(headers[i].FrameNumber, -1) << i;
    // The stream still codes 5 and 6 here. Once it is taken as variable, the same coded number is
    // read as a sample number and the frame number becomes -1.
    EXPECT_EQ(headers[i].SampleNumber, i) << i;
  }
  EXPECT_TRUE(Reader.Frames.VariableBlockSize);
}

TEST_F(StreamFile, QuickScanTakesTheLengthFromStreamInfo) {
  FLAC_Reader& r = Open(flacsynth::Stream({Block(true, 0, Info(441000))}, Frames(3)));
  EXPECT_FALSE(r.Scan(true));
  // 441000 samples at 44100 Hz are 10000 ms, although the file holds only three frames. The quick
  // scan takes the declared total as it stands.
  EXPECT_DOUBLE_EQ(r.GetDuration(), 10000.0);
  EXPECT_EQ(r.FrameCount, 0u);
  EXPECT_FALSE(r.FullyScanned);
  // A repeated quick scan does not turn into a walk either.
  EXPECT_FALSE(r.Scan(true));
  EXPECT_EQ(r.FrameCount, 0u);
  EXPECT_FALSE(r.Scan(false));
  EXPECT_EQ(r.FrameCount, 3u);
  // After the full scan the counted samples replace the declared total: 3 * 4096 = 12288 samples,
  // or about 278.64 ms, which the report rounds to 279.
  EXPECT_NEAR(r.GetDuration(), 3 * 4096 * 1000.0 / 44100, 1e-9);
  const auto lines = Report(false);
  EXPECT_TRUE(Has(lines, Row("MD5 signature", "(none)")));
  EXPECT_TRUE(Has(lines, Row("Duration time", "00:00:00.279 (0.27864 seconds)")));
  EXPECT_TRUE(Has(lines, Row("Number of samples", "12288 sample(s)")));
}

TEST_F(StreamFile, FramesLargerThanTheFirstBufferAreNotDamage) {
  // Verbatim 24-bit stereo frames of 65535 samples: 393 KB each.
  std::vector<Frame> frames(2);
  for (uint32_t i = 0; i < 2; ++i) {
    frames[i].Number = i;
    frames[i].SizeCode = 7;
    frames[i].BlockSize = 65535;
    frames[i].SizeBitsCode = 6;
    frames[i].Bits = 24;
    frames[i].Verbatim = true;
    frames[i].Value = 1000 * static_cast<int32_t>(i);
  }
  const size_t size = flacsynth::MakeFrame(frames[0]).size();
  // Guards the fixture: 65535 samples of 2 channels and 3 bytes are 393210 bytes, well over twice
  // 131072. A smaller frame would make the test pass without testing anything.
  ASSERT_GT(size, 131072u * 2);
  const std::vector<uint8_t> bytes = flacsynth::Stream(
      {Block(true, 0, StreamInfoBody(65535, 65535, static_cast<uint32_t>(size), static_cast<uint32_t>(size), 44100, 2,
                                     24, 2 * 65535))},
      frames);
  FLAC_Reader& r = Open(bytes);
  EXPECT_FALSE(r.Scan(false));
  EXPECT_EQ(r.FrameCount, 2u);
  if (testsupport::HaveTool("flac")) {
    EXPECT_TRUE(flactools::FlacTestPasses(Dir / "s.flac"));
  }
}

TEST_F(StreamFile, ReportRowsOfEveryBlockKindStopAtTheirFieldLengths) {
  // The first four bytes are the application ID and the other four its data. The report must take
  // the text's end from the block length, as no zero byte marks it.
  std::vector<uint8_t> own = {'R', 'u', 'z', 'o', 'K', 'o', 'r', 'v'};  // data without a zero byte
  std::vector<uint8_t> other = {'x', 'y', 'z', 'w', 1, 2, 3};
  // The fixed head of a cue sheet is 396 bytes: catalog 0 to 127, lead-in 128 to 135, the flag
  // byte with the CD bit on top at 136, reserved bytes, and the track count at 395. The count of 2
  // includes the lead-out.
  std::vector<uint8_t> cue(396, 0);
  std::fill(cue.begin(), cue.begin() + 128, '7');  // a catalog with no zero byte
  WriteBE(cue.data() + 128, 88200, 8);
  cue[136] = 0x80;
  cue[395] = 2;
  // A track is 36 bytes: offset in 0 to 7, number at 8, ISRC in 9 to 20, flags at 21, index count
  // at 35. The flag byte stays 0, which marks audio.
  std::vector<uint8_t> track(36, 0);
  track[8] = 1;
  std::fill(track.begin() + 9, track.begin() + 21, 'I');  // a full ISRC
  track[35] = 1;
  cue.insert(cue.end(), track.begin(), track.end());
  // One index of 12 bytes, with its offset in 0 to 7 and its number at 8. It has to follow its
  // track directly, before the next track.
  std::vector<uint8_t> index(12, 0);
  index[8] = 1;
  cue.insert(cue.end(), index.begin(), index.end());
  std::vector<uint8_t> leadOut(36, 0);
  WriteBE(leadOut.data(), 12288, 8);
  // 170 is the lead-out's number on a CD. It has no indexes, and its offset of 12288 is the end of
  // the three frames.
  leadOut[8] = 170;
  cue.insert(cue.end(), leadOut.begin(), leadOut.end());
  // Lengths in a Vorbis comment are little-endian, unlike the rest of the metadata: a vendor of 4
  // bytes, one entry, and 7 bytes for "TITLE=x".
  std::vector<uint8_t> comment = {4, 0, 0, 0, 'v', 'e', 'n', 'd', 1, 0, 0, 0, 7, 0, 0, 0, 'T', 'I', 'T', 'L', 'E', '=', 'x'};

  Open(flacsynth::Stream(
      {Block(false, 0, Info(12288)), Block(false, 1, std::vector<uint8_t>(16)), Block(false, 2, own),
       Block(false, 2, other), Block(false, 3, Seek(2)), Block(false, 5, cue), Block(true, 4, comment)},
      Frames(3)));
  ASSERT_TRUE(Opened);
  const auto lines = Report(true);
  const std::string catalog(128, '7');
  // Each row only has to appear somewhere in the report; neither the order nor the block it
  // belongs to is checked.
  for (const std::string& line : std::vector<std::string>{
           "[---\u00BB FLAC FILE INFORMATIONS \u00AB---]",
           Row("Has Vorbis comment", "True"),
           Row("Bits padded ('0')", "128 bit (16 bytes)"),
           Row("Block type", "METADATA_PADDING (0x01)"),
           Row("ID", "0x52757A6F [Ruzo]"),
           Row("Data length", "4 byte(s)"),
           "[>] " + U8(PadWithDots("Korvalin Data")) + " \"Korv\"",
           Row("ID", "0x78797A77 [xyzw]"),
           "[>] " + U8(PadWithDots("Data")) + " (raw data block)",
           "[>] " + U8(PadWithDots("Seek points table")) + " ",
           "                                   +-------+-----------------+------------------+------------------+",
           "                                   | Index | First sample no | Samples in frame | Cur frame offset |",
           "                                   |     2 |            4096 |             4096 |                0 |",
           Row("Catalog number", "\"" + catalog + "\""),
           Row("Lead-in samples", "88200"),
           Row("Is a Compact Disc", "True"),
           Row("Number of tracks", "2"),
           Row("Track", "01"),
           Sub("ISRC", "\"IIIIIIIIIIII\""),
           Sub("Is audio track", "True"),
           Sub("Number of indexes", "1"),
           Sub("Index", "01"),
           IndexRow("Offset", "0"),
           Row("Track", "Lead-out"),
           Sub("Offset", "12288"),
           Row("Is the last block?", "False"),
           "[---\u00BB FRAME HEADER INFORMATIONS \u00AB---]",
           Row("Frame position", "0"),
           Row("Channel type", "Independent channel(s)"),
           Row("Sample rate", "44100 Hz"),
       }) {
    EXPECT_TRUE(Has(lines, line)) << line;
  }
}

}  // namespace
