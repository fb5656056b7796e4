// The MP3 splitter on hand-made streams, byte by byte: the output layout with tags and the
// Xing frame, and what is never copied.
#include <gtest/gtest.h>

#include "audio/AudioSplitterFactory.h"
#include "audio/mp3/MP3FrameHeader.h"
#include "audio/mp3/MP3_Splitter.h"
#include "tests/audio/mp3/Mp3ReaderHarness.h"
#include "tests/audio/mp3/Mp3SplitHarness.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/TestSupport.h"

using namespace mp3test;
using testsupport::TempDir;

namespace {

// Reads four bytes as one big-endian number, the order of both frame headers and Xing fields. The
// casts come before the shifts because a byte of 0x80 or more would overflow a signed int when
// moved up by 24. There is no bounds check, so a caller must make sure that at + 3 lies inside the
// data.
uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
         static_cast<uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

// Builds a frame that keeps only its four header bytes and carries a Xing tag at the given offset,
// which depends on the stream: 36 is 4 header bytes plus 32 of side information for MPEG 1 stereo,
// 13 is 4 plus 9 for MPEG 2 mono. Byte at + 7 is the low byte of the big-endian flags word.
std::vector<uint8_t> XingHeaderFrame(uint32_t header, int at) {
  std::vector<uint8_t> frame = Frame(header);
  std::fill(frame.begin() + 4, frame.end(), 0);
  std::copy_n("Xing", 4, frame.begin() + at);
  frame[static_cast<size_t>(at) + 7] = 1;  // frames flag; the count is left 0
  return frame;
}

// Handed to the split as its per-track callback. With both tags off, an output begins directly
// with its Xing or Info frame, so the tests can use fixed offsets from byte 0.
void NoTags(int, ANY_Tags& tags) {
  tags.WriteID3v1 = 0;
  tags.WriteID3v2 = 0;
}

// One track over the whole file.
SplitOutcome SplitWhole(const fs::path& source, const fs::path& folder, bool tags,
                       FileIOMode mode = FileIO_PosixBuffered) {
  // The sheet has a single track whose INDEX 01 is at 0. An empty function leaves the tags as
  // SplitSheet sets them up.
  return SplitSheet({{source, {{{1, 0}}}}}, folder, false,
                    tags ? std::function<void(int, ANY_Tags&)>() : std::function<void(int, ANY_Tags&)>(NoTags), mode);
}

class MP3SplitterModes : public ::testing::TestWithParam<FileIOMode> {};

// In every I/O mode, since the Xing frame is written again over its placeholder at the end.
TEST_P(MP3SplitterModes, OutputIsId3v2XingFramesId3v1) {
  TempDir dir;
  const auto frames = Frames(Mpeg1L3_128k_44100, 20);
  // The source's own Xing frame has a frame count of 0, so the 20 expected below can only come
  // from counting the copied frames.
  testsupport::WriteBytes(dir / "src.mp3", Join({Id3v2Tag(3, "Source"), XingHeaderFrame(Mpeg1L3_128k_44100, 36),
                                                 frames, Id3v1Tag("Source")}));
  const SplitOutcome result = SplitWhole(dir / "src.mp3", dir.path(), true, GetParam());
  ASSERT_FALSE(result.ByTrack[0].empty());
  const std::vector<uint8_t> out = testsupport::ReadBytes(result.ByTrack[0]);

  ASSERT_GT(out.size(), 10u);
  ASSERT_EQ(std::string(out.begin(), out.begin() + 3), "ID3");
  // An ID3v2 size holds 7 bits per byte and leaves out the tag's own 10-byte header: size bytes 0,
  // 0, 2, 1 mean 257, so the audio would begin at 267.
  const size_t tagSize = 10 + (static_cast<size_t>(out[6]) << 21 | static_cast<size_t>(out[7]) << 14 |
                               static_cast<size_t>(out[8]) << 7 | out[9]);
  // 144 * 48000 / 44100 is 156.7, cut to 156 bytes for an unpadded frame. That holds the tag,
  // which ends at 36 + 16 + 100 = 152.
  const size_t xingSize = 156;
  ASSERT_EQ(out.size(), tagSize + xingSize + frames.size() + 128);
  // The Xing frame: 48 kbit/s, no padding, no CRC; 20 frames after it; the stream's bytes.
  EXPECT_EQ(Be32(out, tagSize), 0xFFFB3000u);
  EXPECT_EQ(std::string(out.begin() + static_cast<long>(tagSize + 36), out.begin() + static_cast<long>(tagSize + 40)),
            "Xing");
  // Flags 1, 2 and 4 together: a frame count, a byte count and a 100-entry seek table follow, at
  // offsets 44, 48 and 52 of the frame.
  EXPECT_EQ(Be32(out, tagSize + 40), 7u);
  EXPECT_EQ(Be32(out, tagSize + 44), 20u);
  // The byte count includes the Xing frame itself but neither of the ID3 tags.
  EXPECT_EQ(Be32(out, tagSize + 48), xingSize + frames.size());
  // Seek table entry 3 stands for 3 percent of the playing time, in 256ths of the bytes: 3 * 256 /
  // 100 is 7.68, stored as 7.
  EXPECT_EQ(out[tagSize + 52 + 3], 7);
  EXPECT_TRUE(std::equal(frames.begin(), frames.end(), out.begin() + static_cast<long>(tagSize + xingSize)));
  EXPECT_EQ(std::string(out.end() - 128, out.end() - 125), "TAG");
  // The title field follows the three letters of "TAG". It holds the new track's title, not the
  // "Source" of the input's tag.
  EXPECT_EQ(std::string(out.end() - 125, out.end() - 117), "Track 01");
}

INSTANTIATE_TEST_SUITE_P(IO, MP3SplitterModes,
                         ::testing::Values(FileIO_Stdio, FileIO_StdioBuffered, FileIO_Posix, FileIO_PosixBuffered));

TEST(MP3Splitter, HeaderAndFrameRulesOfTheCopy) {
  TempDir dir;
  const auto cbr = Frames(Mpeg1L3_128k_44100, 8);
  // The ninth frame, numbered on from the eight in cbr. The cases below cut it to 300 bytes, short
  // of the 417 or more that its header announces.
  const auto last = Frame(Mpeg1L3_128k_44100, 8);
  struct Case {
    const char* what;
    std::vector<uint8_t> source;
    std::vector<uint8_t> expected;  // the output without tags, after its Info frame
  };
  // Each source must come out as the same eight frames. Where a case joins several pieces, the
  // last argument of Frames continues the numbering, so that the pieces together equal cbr.
  const Case cases[] = {
      {"constant bit rate without a header: an Info frame", cbr, cbr},
      {"an Info frame is not copied and gives a new Info frame",
       Join({[] {
               auto info = XingHeaderFrame(Mpeg1L3_128k_44100, 36);
               std::copy_n("Info", 4, info.begin() + 36);
               return info;
             }(),
             cbr}),
       cbr},
      {"a truncated last frame is not copied",
       Join({cbr, std::vector<uint8_t>(last.begin(), last.begin() + 300)}), cbr},
      {"nor a last frame that overlaps the ID3v1 tag",
       Join({cbr, std::vector<uint8_t>(last.begin(), last.begin() + 300), Id3v1Tag("T")}), cbr},
      {"frames of another sample rate are damage",
       Join({Frames(Mpeg1L3_128k_44100, 4), Frames(0xFFFB9400, 3), Frames(Mpeg1L3_128k_44100, 4, 4)}), cbr},
      {"garbage between frames is skipped",
       Join({Frames(Mpeg1L3_128k_44100, 5), std::vector<uint8_t>(33, 0x55), Frames(Mpeg1L3_128k_44100, 3, 5)}),
       cbr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied for each case so that no output of the case before remains in it.
    const fs::path out = dir / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    testsupport::WriteBytes(dir / "src.mp3", c.source);
    const SplitOutcome result = SplitWhole(dir / "src.mp3", out, false);
    ASSERT_FALSE(result.ByTrack[0].empty());
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(result.ByTrack[0]);
    // The Info frame keeps the stream's bit rate and counts its eight frames and its bytes.
    MP3FrameInfo info;
    ASSERT_GT(bytes.size(), 60u);
    ASSERT_TRUE(DecodeFrameHeader(Be32(bytes, 0), info));
    // The mask keeps the sync, version, layer, protection and bit rate bits and drops the sample
    // rate, padding and channel bits. Bit 16 set means that no CRC follows the header.
    EXPECT_EQ(Be32(bytes, 0) & 0xFFFFF000u, (Mpeg1L3_128k_44100 & 0xFFFFF000u) | 0x10000u);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "Info");
    EXPECT_EQ(Be32(bytes, 44), 8u);
    // Without tags the output is just the Info frame and the audio, so the stored byte count
    // equals the file size.
    EXPECT_EQ(Be32(bytes, 48), bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + info.FrameSize, bytes.end()), c.expected);
  }
}

// The walks read the audio a large window at a time, the first one from the file's start:
// a frame header that straddles a window's edge, and damage that does, are read and
// copied as anywhere else, in every I/O mode.
TEST(MP3Splitter, HeadersAndDamageAtTheEdgeOfTheWalksWindow) {
  TempDir dir;
  constexpr int Edge = MP3WalkBuffer::Capacity;
  constexpr int Bytes = 32;  // Mpeg1L1_32k_44100, never padded here
  // Enough frames to fill one window and 300 more, so the walk has to go on well past the edge.
  constexpr int Total = Edge / Bytes + 300;
  struct Case {
    const char* what;
    int shift;  // where a frame would begin, from the edge
    int junk;   // bytes of damage there, 0 for none
  };
  const Case cases[] = {
      {"a header that ends at the edge", -4, 0},    {"a header three bytes short of the edge", -3, 0},
      {"a header two bytes short of the edge", -2, 0}, {"a header one byte short of the edge", -1, 0},
      {"a header at the edge", 0, 0},               {"a header just past the edge", 1, 0},
      {"damage across the edge", -3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Adding Bytes keeps the remainder from going negative. For a shift of -4, lead is 28 and
    // before is (Edge - 32) / 32, so the next frame begins at 28 + before * 32 = Edge - 4. This
    // works out only while Edge is a multiple of 32.
    const int lead = (c.shift + Bytes) % Bytes;  // junk before the first frame
    const int before = (Edge + c.shift - lead) / Bytes;  // frames before the one at the edge
    const auto frames = Frames(Mpeg1L1_32k_44100, Total);
    const auto cut = frames.begin() + before * Bytes;
    // The junk goes in exactly at the cut: with a shift of -3 and 7 bytes it covers Edge - 3 to
    // Edge + 3, and the next frame begins at Edge + 4.
    const std::vector<uint8_t> source = Join({std::vector<uint8_t>(static_cast<size_t>(lead), 0x11),
                                              std::vector<uint8_t>(frames.begin(), cut),
                                              std::vector<uint8_t>(static_cast<size_t>(c.junk), 0x55),
                                              std::vector<uint8_t>(cut, frames.end())});
    testsupport::WriteBytes(dir / "src.mp3", source);
    for (FileIOMode mode : {FileIO_Stdio, FileIO_StdioBuffered, FileIO_Posix, FileIO_PosixBuffered}) {
      SCOPED_TRACE(mode);
      auto reader = OpenMp3(dir / "src.mp3", true, mode);
      ASSERT_TRUE(reader->IsOpen);
      EXPECT_EQ(reader->FirstFramePosition, lead);
      EXPECT_EQ(reader->FrameCount, Total);
      // Junk ahead of the first frame moves FirstFramePosition but is not counted as a gap; only
      // damage between frames is.
      ASSERT_EQ(reader->GapCount(), c.junk > 0 ? 1 : 0);
      if (c.junk > 0) {
        EXPECT_EQ(reader->Gaps[0].FrameCount, before);
        EXPECT_EQ(reader->Gaps[0].Position, Edge + c.shift);
        EXPECT_EQ(reader->Gaps[0].Bytes, c.junk);
      }
      const fs::path out = dir / "out";
      fs::remove_all(out);
      fs::create_directories(out);
      const SplitOutcome result = SplitWhole(dir / "src.mp3", out, false, mode);
      ASSERT_FALSE(result.ByTrack[0].empty());
      EXPECT_TRUE(testsupport::ReadBytes(result.ByTrack[0]) == frames);
    }
  }
}

TEST(MP3Splitter, XingFrameClaimsNoCrcAndKeepsTheSourceMode) {
  TempDir dir;
  // MPEG 2 single channel at 22050 Hz with CRC: the Xing tag goes to byte 13.
  const uint32_t crcMono = 0xFFF260C4;
  const auto frames = Frames(crcMono, 10);
  // The tag offset of 13 does not count the two CRC bytes, although this header announces a CRC.
  testsupport::WriteBytes(dir / "src.mp3", Join({XingHeaderFrame(crcMono, 13), frames}));
  const SplitOutcome result = SplitWhole(dir / "src.mp3", dir.path(), false);
  ASSERT_FALSE(result.ByTrack[0].empty());
  const auto out = testsupport::ReadBytes(result.ByTrack[0]);
  MP3FrameInfo xing;
  ASSERT_TRUE(DecodeFrameHeader(Be32(out, 0), xing));
  // A protection bit of 1 means no CRC, while the source frames have 0 there. The channel mode and
  // sample rate must still be the source's.
  EXPECT_EQ(xing.ProtectionBit(), 1);
  EXPECT_EQ(xing.ChannelMode(), MP3FrameInfo::SingleChannel);
  EXPECT_EQ(xing.SampleRate, 22050);
  EXPECT_EQ(std::string(out.begin() + 13, out.begin() + 17), "Xing");
  // The count fields move with the tag: 13 + 8 for the frames and 13 + 12 for the bytes.
  EXPECT_EQ(Be32(out, 21), 10u);
  EXPECT_EQ(Be32(out, 25), static_cast<uint32_t>(xing.FrameSize + frames.size()));
  EXPECT_EQ(out.size(), static_cast<size_t>(xing.FrameSize) + frames.size());
}

// The mixed upper and lower case shows that the extension is matched without regard to case. The
// cast checks the concrete class behind the pointer that the factory returns.
TEST(MP3Splitter, MadeForItsThreeExtensions) {
  for (const char16_t* path : {u"/m/a.mp3", u"/m/a.MP2", u"/m/a.Mp1"}) {
    bool available = false;
    const auto splitter = CreateSplitter(path, FileIO_PosixBuffered, FileIO_PosixBuffered, &available);
    EXPECT_NE(dynamic_cast<MP3_Splitter*>(splitter.get()), nullptr) << testsupport::U8(path);
    EXPECT_TRUE(available);
  }
}

// A failed output must not end the split: the second track still gets its own report. The source
// lasts 40 * 1152 / 44100, about 1.04 seconds, so the second cue at 30 CD frames (0.4 seconds)
// lies inside it and both tracks have audio.
TEST(MP3Splitter, AnOutputThatCannotBeMadeIsSkipped) {
  TempDir dir;
  testsupport::WriteBytes(dir / "src.mp3", Frames(Mpeg1L3_128k_44100, 40));
  const fs::path missing = dir / "no" / "such" / "folder";
  SplitOutcome result = SplitSheet({{dir / "src.mp3", {{{1, 0}}, {{1, 30}}}}}, missing, false);
  ASSERT_EQ(result.Reports.size(), 2u);
  EXPECT_EQ(result.Reports[0].Status, SplitStatus::OutputFailed);
  EXPECT_EQ(result.Reports[1].Status, SplitStatus::OutputFailed);
  EXPECT_TRUE(result.ByTrack[0].empty());
  // The same sheet into a folder that exists.
  result = SplitSheet({{dir / "src.mp3", {{{1, 0}}, {{1, 30}}}}}, dir.path(), false);
  ASSERT_EQ(result.Reports.size(), 2u);
  EXPECT_EQ(result.Reports[0].Status, SplitStatus::Ok);
  EXPECT_EQ(result.Reports[1].Status, SplitStatus::Ok);
}

}  // namespace
