// The MP3 reader on hand-made streams: what opens, where the audio and its first frame
// are, VBR headers, damage, and the edges of the audio range. Where ffprobe or mp3val
// read the same file, their figures are the reference.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/mp3/MP3FrameHeader.h"
#include "tests/audio/mp3/Mp3ReaderHarness.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/TestSupport.h"

using namespace mp3test;
using testsupport::TempDir;

namespace {

constexpr double Ms128k = 1152 * 1000.0 / 44100;  // one MPEG 1 frame at 44100 Hz

void PutBe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A frame of the 128k stream whose side information ends in a VBR tag; a Xing or Info tag
// gets its frame and byte counts.
std::vector<uint8_t> HeaderFrame(const char* tag, int at, uint32_t frames = 10) {
  std::vector<uint8_t> frame = Frame(Mpeg1L3_128k_44100);
  std::fill(frame.begin() + 4, frame.end(), 0);
  std::copy(tag, tag + 4, frame.begin() + at);
  PutBe32(frame, static_cast<size_t>(at) + 4, 3);
  PutBe32(frame, static_cast<size_t>(at) + 8, frames);
  PutBe32(frame, static_cast<size_t>(at) + 12, (frames + 1) * 417);
  return frame;
}

// A VBRI header as encoders write it: version 1, delay, quality, bytes, frames, no table.
std::vector<uint8_t> VbriFrame(uint32_t bytes, uint32_t frames) {
  std::vector<uint8_t> frame = Frame(Mpeg1L3_128k_44100);
  std::fill(frame.begin() + 4, frame.end(), 0);
  std::copy_n("VBRI", 4, frame.begin() + 36);
  const uint8_t fields[] = {0, 1, 0x04, 0x51, 0, 75,
                            static_cast<uint8_t>(bytes >> 24), static_cast<uint8_t>(bytes >> 16),
                            static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes),
                            static_cast<uint8_t>(frames >> 24), static_cast<uint8_t>(frames >> 16),
                            static_cast<uint8_t>(frames >> 8), static_cast<uint8_t>(frames),
                            0, 0, 0, 1, 0, 2, 0, 1};
  std::copy(std::begin(fields), std::end(fields), frame.begin() + 40);
  return frame;
}

struct StreamCase {
  const char* what;
  std::vector<uint8_t> bytes;
  bool opens;
  int64_t firstFrame;  // FirstFramePosition
  int frames;          // FrameCount after Scan
  int vbrKind;
  bool probeAgrees;    // ffprobe reads the same frames
};

TEST(MP3Reader, HandMadeStreams) {
  TempDir dir;
  // Tags whose padding holds two Layer I frames that would pass the first-frame check.
  const auto inside = Frames(Mpeg1L1_32k_44100, 2);
  const auto v24 = Id3v2Tag(4, "Inside", inside);
  const auto v22 = Id3v2Tag(2, "Inside", inside);
  const auto last = Frame(Mpeg1L3_128k_44100, 6);
  const std::vector<uint8_t> truncated(last.begin(), last.begin() + 200);
  const StreamCase cases[] = {
      {"two identical frames", Frames(Mpeg1L3_128k_44100, 2), true, 0, 2, 0, true},
      {"a single frame", Frames(Mpeg1L3_128k_44100, 1), false, -1, 0, 0, false},
      {"garbage before the first frame", Join({std::vector<uint8_t>(100, 0xFF), Frames(Mpeg1L3_128k_44100, 8)}),
       true, 100, 8, 0, true},
      {"Layer I at 32 kbit/s", Frames(Mpeg1L1_32k_44100, 40), true, 0, 40, 0, true},
      {"free format", Frames(Mpeg1L3_Free_44100, 20), false, -1, 0, 0, false},
      {"Info frame first", Join({HeaderFrame("Info", 36), Frames(Mpeg1L3_128k_44100, 10)}), true, 417, 10, 2, true},
      {"Xing frame first", Join({HeaderFrame("Xing", 36), Frames(Mpeg1L3_128k_44100, 10)}), true, 417, 10, 1, true},
      {"VBRI frame first", Join({VbriFrame(11 * 417, 10), Frames(Mpeg1L3_128k_44100, 10)}), true, 417, 10, 3, true},
      {"Xing frame and no whole frame after it", Join({HeaderFrame("Xing", 36), truncated}), false, -1, 0, 0, false},
      {"ID3v2.3 before, ID3v1 after",
       Join({Id3v2Tag(3, "Title"), Frames(Mpeg1L3_128k_44100, 6), Id3v1Tag("Old")}), true,
       static_cast<int64_t>(Id3v2Tag(3, "Title").size()), 6, 0, true},
      {"ID3v2.4 tag skipped whole", Join({v24, Frames(Mpeg1L3_128k_44100, 6)}), true,
       static_cast<int64_t>(v24.size()), 6, 0, true},
      {"ID3v2.2 tag skipped whole", Join({v22, Frames(Mpeg1L3_128k_44100, 6)}), true,
       static_cast<int64_t>(v22.size()), 6, 0, true},
      {"truncated last frame counts", Join({Frames(Mpeg1L3_128k_44100, 6), truncated}), true, 0, 7, 0, true},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto reader = OpenBytes(dir.path(), c.bytes);
    EXPECT_EQ(reader->IsOpen, c.opens);
    if (!c.opens) {
      EXPECT_EQ(reader->FirstFramePosition, -1);
      continue;
    }
    EXPECT_EQ(reader->FirstFramePosition, c.firstFrame);
    EXPECT_EQ(reader->FrameCount, c.frames);
    EXPECT_EQ(reader->VbrKind, c.vbrKind);
    EXPECT_EQ(reader->VbrFramePosition, c.vbrKind ? c.firstFrame - 417 : -1);
    EXPECT_EQ(reader->GapCount(), 0);
    if (c.probeAgrees && testsupport::HaveTool("ffprobe")) {
      const auto packets = ProbePackets(dir / "t.mp3");
      ASSERT_EQ(static_cast<int>(packets.size()), c.frames);
      EXPECT_EQ(packets.front().Pos, c.firstFrame);
    }
  }
}

TEST(MP3Reader, Id3TagsBoundTheAudio) {
  TempDir dir;
  const auto v2 = Id3v2Tag(3, "Front");
  const auto frames = Frames(Mpeg1L3_128k_44100, 6);
  auto reader = OpenBytes(dir.path(), Join({v2, frames, Id3v1Tag("Back")}));
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_TRUE(reader->HasID3v2);
  EXPECT_TRUE(reader->HasID3v1);
  EXPECT_FALSE(reader->HasLyrics);
  EXPECT_EQ(reader->AudioStart, static_cast<int64_t>(v2.size()));
  EXPECT_EQ(reader->AudioEnd, static_cast<int64_t>(v2.size() + frames.size()));
  EXPECT_EQ(reader->ID3v1Range.Start, reader->AudioEnd);
  EXPECT_EQ(reader->ID3v2Range.End + 1, reader->AudioStart);
  EXPECT_EQ(testsupport::U8(reader->GetTags().Title), "Front");

  // Without ID3v2 the ID3v1 fields are the file's tags.
  auto v1only = OpenBytes(dir.path(), Join({frames, Id3v1Tag("Back")}), "v1.mp3");
  EXPECT_EQ(testsupport::U8(v1only->GetTags().Title), "Back");
  // Without either, an empty record.
  auto none = OpenBytes(dir.path(), frames, "none.mp3");
  EXPECT_TRUE(none->GetTags().IsEmpty());
}

TEST(MP3Reader, AudioEndsAtTheTrailingTag) {
  TempDir dir;
  const auto frames = Frames(Mpeg1L3_128k_44100, 6);
  // The ID3v1 record begins 50 bytes before the end of the last frame. The frame cut short
  // counts, as mp3val counts it; no frame is looked for inside the tag.
  std::vector<uint8_t> overlapping(frames.begin(), frames.end() - 50);
  auto reader = OpenBytes(dir.path(), Join({overlapping, Id3v1Tag("Tag")}));
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_EQ(reader->AudioEnd, static_cast<int64_t>(overlapping.size()));
  EXPECT_EQ(reader->FrameCount, 6);
  EXPECT_FALSE(reader->Scan(false));
  if (testsupport::HaveTool("mp3val")) {
    EXPECT_EQ(Mp3val(dir / "t.mp3").Frames, 6);
  }

  // A frame that ends exactly where the tag begins is audio (the range is half-open).
  auto exact = OpenBytes(dir.path(), Join({frames, Id3v1Tag("Tag")}), "exact.mp3");
  EXPECT_EQ(exact->AudioEnd, static_cast<int64_t>(frames.size()));
  EXPECT_EQ(exact->FrameCount, 6);
  EXPECT_DOUBLE_EQ(exact->GetDuration(), 6 * 1152 * 1000.0 / 44100);
  // A frame header in the last three bytes before the tag is no frame.
  auto header = OpenBytes(dir.path(), Join({frames, {0xFF, 0xFB, 0x90}, Id3v1Tag("Tag")}), "h.mp3");
  EXPECT_EQ(header->FrameCount, 6);
}

TEST(MP3Reader, GarbageAfterFrameFiveIsOneGap) {
  TempDir dir;
  const auto frames = Frames(Mpeg1L3_128k_44100, 20);
  std::vector<uint8_t> bytes(frames.begin(), frames.begin() + 5 * 417);
  bytes.insert(bytes.end(), 10, 'G');
  bytes.insert(bytes.end(), frames.begin() + 5 * 417, frames.end());
  for (FileIOMode mode : {FileIO_Stdio, FileIO_StdioBuffered, FileIO_Posix, FileIO_PosixBuffered}) {
    SCOPED_TRACE(mode);
    testsupport::WriteBytes(dir / "g.mp3", bytes);
    auto reader = OpenMp3(dir / "g.mp3", false, mode);
    ASSERT_TRUE(reader->IsOpen);
    EXPECT_DOUBLE_EQ(reader->GetDuration(), 0.0);  // before any Scan
    EXPECT_TRUE(reader->Scan(false));
    EXPECT_TRUE(reader->Scan(true));  // the stored result
    EXPECT_EQ(reader->FrameCount, 20);
    ASSERT_EQ(reader->GapCount(), 1);
    EXPECT_EQ(reader->Gaps[0].FrameCount, 5);
    EXPECT_EQ(reader->Gaps[0].Position, 5 * 417);
    EXPECT_EQ(reader->Gaps[0].Bytes, 10);
    EXPECT_DOUBLE_EQ(reader->Gaps[0].Time, 5 * Ms128k);
  }
  // mp3val finds the damage at the same byte; ffprobe's packet there holds the gap and the frame.
  if (testsupport::HaveTool("mp3val")) {
    const Mp3valReport report = Mp3val(dir / "g.mp3");
    bool found = false;
    for (const auto& line : report.Problems) found = found || line.find("offset 0x825") != std::string::npos;
    EXPECT_TRUE(found) << report.Info;
    EXPECT_EQ(report.Frames, 20);
  }
  if (testsupport::HaveTool("ffprobe")) {
    const auto packets = ProbePackets(dir / "g.mp3");
    ASSERT_EQ(packets.size(), 20u);
    EXPECT_EQ(packets[5].Pos, 5 * 417);
    EXPECT_EQ(packets[5].Size, 10 + 417);
  }
}

// After a lost sync the search reads through long runs of other bytes a buffer at a time:
// the next frame is found wherever it lies against the buffer's edges, and a stop request
// ends the search.
TEST(MP3Reader, LongRunsWithoutFramesAreSearchedThroughAndAStopEndsTheSearch) {
  TempDir dir;
  const auto frames = Frames(Mpeg1L3_128k_44100, 20);
  for (const int64_t run : {65532, 65533, 65534, 65535, 3 * 1024 * 1024 + 7}) {
    SCOPED_TRACE(run);
    std::vector<uint8_t> bytes(frames.begin(), frames.begin() + 5 * 417);
    std::vector<uint8_t> filler(static_cast<size_t>(run), 0);
    // Bytes that start a header but are none: a bad bit-rate index, a reserved version.
    for (size_t at = 100; at + 4 < filler.size(); at += 40000) {
      filler[at] = 0xFF;
      filler[at + 1] = 0xFF;
      filler[at + 2] = 0xF0;
    }
    filler[filler.size() - 2] = 0xFF;  // the run ends in a lone 0xFF before the header
    bytes.insert(bytes.end(), filler.begin(), filler.end());
    bytes.insert(bytes.end(), frames.begin() + 5 * 417, frames.end());
    testsupport::WriteBytes(dir / "z.mp3", bytes);
    for (FileIOMode mode : {FileIO_Stdio, FileIO_PosixBuffered}) {
      auto reader = OpenMp3(dir / "z.mp3", false, mode);
      ASSERT_TRUE(reader->IsOpen);
      reader->Scan(false);
      EXPECT_EQ(reader->FrameCount, 20);
      ASSERT_EQ(reader->GapCount(), 1);
      EXPECT_EQ(reader->Gaps[0].Bytes, run);
    }
  }
  auto reader = OpenMp3(dir / "z.mp3", false, FileIO_PosixBuffered);
  int asked = 0;
  reader->OnStopRequest = [&] { return ++asked > 1; };
  reader->Scan(false);
  EXPECT_EQ(reader->FrameCount, 5);
  EXPECT_EQ(asked, 2);
}

TEST(MP3Reader, FramesOfAnotherKindAreDamage) {
  TempDir dir;
  // Two frames at 48000 Hz in a 44100 Hz stream, and a Layer I frame.
  const auto bytes = Join({Frames(Mpeg1L3_128k_44100, 4), Frames(0xFFFB9400, 2), Frames(Mpeg1L1_32k_44100, 1),
                           Frames(Mpeg1L3_128k_44100, 4, 4)});
  auto reader = OpenBytes(dir.path(), bytes);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_EQ(reader->FrameCount, 8);
  ASSERT_EQ(reader->GapCount(), 1);
  EXPECT_EQ(reader->Gaps[0].Position, 4 * 417);
  MP3FrameInfo other;
  DecodeFrameHeader(0xFFFB9400, other);
  EXPECT_EQ(reader->Gaps[0].Bytes, 2 * other.FrameSize + 32);
}

TEST(MP3Reader, VariableBitRateAndSumsBeyond32Bits) {
  TempDir dir;
  // 7000 frames of 320 kbit/s: the bit-rate sum passes 2^31.
  const auto cbr = Frames(Mpeg1L3_320k_44100, 7000);
  auto reader = OpenBytes(dir.path(), cbr);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_EQ(reader->FrameCount, 7000);
  EXPECT_DOUBLE_EQ(reader->AverageBitRate, 320000.0);
  EXPECT_FALSE(reader->IsVbr);

  auto vbr = OpenBytes(dir.path(), Join({Frames(Mpeg1L3_128k_44100, 3), Frames(Mpeg1L3_320k_44100, 1)}), "v.mp3");
  EXPECT_TRUE(vbr->IsVbr);
  EXPECT_DOUBLE_EQ(vbr->AverageBitRate, (3 * 128000.0 + 320000.0) / 4);
  EXPECT_EQ(vbr->VersionCode, 0x100);
  EXPECT_EQ(vbr->LayerNumber, 3);
  EXPECT_EQ(vbr->SampleRate, 44100);
}

TEST(MP3Reader, CloseForgetsEverything) {
  TempDir dir;
  auto reader = OpenBytes(dir.path(), Join({Id3v2Tag(3, "T"), Frames(Mpeg1L3_128k_44100, 5)}));
  ASSERT_TRUE(reader->IsOpen);
  reader->Close();
  EXPECT_FALSE(reader->IsOpen);
  EXPECT_EQ(reader->FirstFramePosition, -1);
  EXPECT_EQ(reader->AudioStart, -1);
  EXPECT_FALSE(reader->HasID3v2);
  EXPECT_EQ(reader->FrameCount, 0);
  EXPECT_DOUBLE_EQ(reader->GetDuration(), 0.0);
  EXPECT_TRUE(reader->GetTags().IsEmpty());
  // Open again on another file, on the same object.
  testsupport::WriteBytes(dir / "b.mp3", Frames(Mpeg1L1_32k_44100, 3));
  EXPECT_TRUE(reader->Open(testsupport::U16((dir / "b.mp3").string())));
  EXPECT_FALSE(reader->Scan(false));
  EXPECT_EQ(reader->FrameCount, 3);
  EXPECT_EQ(reader->LayerNumber, 1);
}

}  // namespace
