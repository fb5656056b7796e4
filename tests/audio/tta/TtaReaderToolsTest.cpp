// The TTA reader on streams ffmpeg writes and on real-world files: the full scan accepts
// sound files and flags a damaged frame where ffmpeg's CRC check does; tags around the
// stream are found; the report has its fixed layout.
#include <gtest/gtest.h>

#include <memory>

#include "audio/tta/TTA_Reader.h"
#include "baselib/tags/LittleEndian.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/tta/TtaSplitHarness.h"
#include "tests/audio/tta/TtaTestFiles.h"
#include "tests/common/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ShellQuote;
using testsupport::U16;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

// What the tests need from a reader, copied out so that it outlives the reader.
struct ScanResult {
  bool Opened = false;
  bool Damaged = false;
  bool HasID3v1 = false;
  bool HasID3v2 = false;
};

ScanResult FullScan(const fs::path& file) {
  TTA_Reader reader(FileIO_PosixBuffered, 131072);
  ScanResult r;
  r.Opened = reader.Open(U16(file.string()));
  // Scan returns true for damage. It is called even when Open failed, so Opened has to be checked
  // as well.
  r.Damaged = reader.Scan(false);
  r.HasID3v1 = reader.HasID3v1;
  r.HasID3v2 = reader.HasID3v2;
  return r;
}

// The same file with a byte of its second frame flipped.
fs::path FlipInSecondFrame(const fs::path& file, int64_t streamStart) {
  std::vector<uint8_t> bytes = ReadBytes(file);
  // The seek table follows the 22-byte stream header, which itself starts after any leading tag.
  const size_t table = static_cast<size_t>(streamStart) + 22;
  // Divides the sample count by the frame length, rounding up: 2.5 seconds are 110250 samples and
  // give 3 frames.
  const uint32_t frames = static_cast<uint32_t>(
      (uint64_t{GetLE32(bytes.data() + streamStart + 14)} + 46079) / 46080);  // 44100 Hz
  // Steps over the table with its CRC, 16 bytes for 3 frames, and then over frame 1, whose length
  // is the first entry. The file needs at least two frames, the second longer than 123 bytes.
  const size_t second = table + 4 * (size_t{frames} + 1) + GetLE32(bytes.data() + table);
  bytes[second + 123] ^= 0x08;
  // A new file leaves the source intact for its own scan. The name still begins with the source's
  // name, by which the test below knows the tagged files.
  const fs::path flipped = file.string() + ".flipped.tta";
  WriteBytes(flipped, bytes);
  return flipped;
}

TEST(TtaReaderTools, FullScanAgreesWithFfmpegsCrcCheck) {
  REQUIRE_TOOL("ffmpeg");
  testsupport::TempDir dir;
  const std::vector<ttatest::SourceSpec> specs = {
      {"white24", "s32", 2, 44100, 2.5, "white"},
      {"u8", "u8", 2, 44100, 2.5},
      {"s16", "s16", 1, 44100, 2.5},
  };
  std::vector<fs::path> sources;
  for (const auto& spec : specs) sources.push_back(dir / (spec.Name + ".tta"));
  const auto made = testsupport::Run(ttatest::FfmpegEncodeAllCommand(specs, sources), true);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  // The u8 stream gets tags on both sides.
  const auto id3v2 = ttatest::WrapInTags(dir / "u8.tta", "Title", "Artist");

  std::vector<fs::path> files;
  for (const auto& spec : specs) {
    const fs::path file = dir / (spec.Name + ".tta");
    files.push_back(file);
    // Only the u8 stream has an ID3v2 tag before it, so its header starts at the tag's length.
    const int64_t streamStart = spec.Name == "u8" ? static_cast<int64_t>(id3v2.size()) : 0;
    // Each source is followed by its flipped copy, so files at odd indexes are the damaged ones.
    files.push_back(FlipInSecondFrame(file, streamStart));
  }
  std::string check;
  for (const fs::path& f : files) {
    // Each file yields one line with its number of CRC errors, 0 for a sound one.
    check += "echo \"$(ffmpeg -nostdin -hide_banner -v error -err_detect crccheck -i " + ShellQuote(f.string()) +
             " -f null - 2>&1 | grep -c 'CRC error')\"\n";
  }
  const auto crc = testsupport::Run(check);
  std::vector<bool> ffmpegFlags;
  for (char c : crc.output) {
    // Each digit becomes one flag, so a count must have a single digit; the size check below
    // catches anything else.
    if (c >= '0' && c <= '9') ffmpegFlags.push_back(c != '0');
  }
  ASSERT_EQ(ffmpegFlags.size(), files.size()) << crc.output;
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].filename().string());
    const ScanResult r = FullScan(files[i]);
    EXPECT_TRUE(r.Opened);
    EXPECT_EQ(r.Damaged, ffmpegFlags[i]);
    // Agreement with ffmpeg alone would also hold if neither noticed the damage, so the expected
    // result is checked by itself.
    EXPECT_EQ(r.Damaged, i % 2 == 1) << "only the flipped files are damaged";
    const bool isTagged = files[i].filename().string().rfind("u8", 0) == 0;
    EXPECT_EQ(r.HasID3v2, isTagged);
    EXPECT_EQ(r.HasID3v1, isTagged);
  }
}

TEST(TtaReaderTools, RealWorldFilesDecodeAsFfmpegDecodesThem) {
  REQUIRE_TOOL("ffmpeg");
  const auto names = testsupport::SharedFixtureNames(".tta");
  if (names.empty()) GTEST_SKIP() << "no shared fixtures";
  std::vector<fs::path> files;
  for (const auto& name : names) files.push_back(testsupport::SharedFixtures() / name);
  testsupport::TempDir dir;
  std::vector<fs::path> copies;
  for (const auto& f : files) {
    copies.push_back(dir / f.filename());
    // ffmpeg and our code work on copies, so the shared fixtures stay as they are.
    fs::copy_file(f, copies.back());
  }
  std::string errors;
  const auto pcm = ttatest::FfmpegDecodeAll(copies, "s16le", errors);
  for (size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(names[i]);
    TTA_Reader reader(FileIO_PosixBuffered, 131072);
    ASSERT_TRUE(reader.Open(U16(copies[i].string())));
    EXPECT_FALSE(reader.Scan(false));
    // Both the s16le decode and the conversion below assume 16 bits.
    ASSERT_EQ(reader.BitsPerSample, 16u);
    // End is the tag's last byte, so the stream starts one further. The decoder is given this
    // offset, while the reader finds the tag itself.
    const int64_t start = reader.HasID3v2 ? reader.ID3v2Range.End + 1 : 0;
    reader.Close();
    const ttatest::Decoded d = ttatest::DecodeWithOurs(copies[i], start);
    EXPECT_TRUE(ttatest::AsFfmpegPcm(16, d.Values) == pcm[i]) << errors;
  }
}

// A small stream made in code, tagged by hand: its report must match the stored one.
TEST(TtaReaderReport, MatchesTheGoldenReport) {
  testsupport::TempDir dir;
  const TTALib::TTAHeader header = ttatest::PcmHeader(44100, 2, 16, 50000);
  std::vector<int32_t> values(100000);
  // A ramp from -4000 to 3960 that repeats every 200 values. The 100000 values are 50000 stereo
  // samples, which make a full frame of 46080 and a short one of 3920.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(i % 200) * 40 - 4000;
  ttatest::EncodeWithOurs(dir / "golden.tta", header, values);
  ttatest::WrapInTags(dir / "golden.tta", "Golden", "Report");

  TTA_Reader reader(FileIO_PosixBuffered, 131072);
  ASSERT_TRUE(reader.Open(dir.u16("golden.tta")));
  TextLine out;
  EXPECT_FALSE(reader.PrintInfo(&out, true));
  std::string text;
  // Each line gets its "\n", the last one too, so the stored report must end with one.
  for (int i = 0; i < out.Count(); ++i) text += testsupport::U8(*out.GetLine(i)) + "\n";
  const fs::path golden = testsupport::TestDataDir() / "tta" / "report.expected";
  EXPECT_EQ(text, testsupport::ReadText(golden));
  // On a mismatch the text goes beside the temporary folder and not into it, so it can still be
  // compared with the stored report after the test.
  if (text != testsupport::ReadText(golden)) testsupport::WriteText(dir.path().parent_path() / "tta-report.actual", text);
}

}  // namespace
