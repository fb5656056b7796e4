// The MP3 report of one hand-made file against a golden text: every section, three tags,
// a gap after 61 seconds of audio, a variable bit rate.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/audio/mp3/Mp3ReaderHarness.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/TestSupport.h"

using namespace mp3test;
using testsupport::TempDir;

namespace {

constexpr uint32_t LayerI_64k_48000 = 0xFFFF2400;    // 64 bytes, 8 ms
constexpr uint32_t LayerI_128k_48000 = 0xFFFF4400;  // 128 bytes, 8 ms

std::vector<uint8_t> Ascii(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// ID3v2.3, 7625 frames (61 seconds), 10 bytes of garbage, 100 frames of which one has
// another bit rate, a Lyrics3 block and an ID3v1 record.
std::vector<uint8_t> ReportFixture() {
  const std::string fields = "IND00002" "10" "LYR00012[00:01]Hello";
  const std::string body = "LYRICSBEGIN" + fields;
  char size[8];
  std::snprintf(size, sizeof size, "%06zu", body.size());
  return Join({Id3v2Tag(3, "Golden Title"), Frames(LayerI_64k_48000, 7625), Ascii("GARBAGE..."),
               Frames(LayerI_64k_48000, 50, 7625), Frames(LayerI_128k_48000, 1), Frames(LayerI_64k_48000, 49, 7676),
               Ascii(body + size + "LYRICS200"), Id3v1Tag("Golden v1")});
}

TEST(MP3Report, MatchesTheGoldenText) {
  TempDir dir;
  auto reader = OpenBytes(dir.path(), ReportFixture(), "golden.mp3", false);
  ASSERT_TRUE(reader->IsOpen);
  const std::string report = ReportText(*reader, true);
  const fs::path golden = testsupport::TestDataDir() / "mp3" / "report.golden.txt";
  if (std::getenv("KORVALIN_UPDATE_GOLDEN")) testsupport::WriteText(golden, report);
  EXPECT_EQ(report, testsupport::ReadText(golden));
  EXPECT_TRUE(reader->Scan(false));
}

TEST(MP3Report, FrameErrorsOnlyWhenChecking) {
  TempDir dir;
  auto reader = OpenBytes(dir.path(), ReportFixture(), "golden.mp3", false);
  ASSERT_TRUE(reader->IsOpen);
  const std::string quick = ReportText(*reader, false);
  EXPECT_EQ(quick.find("FRAME ERRORS"), std::string::npos);
  const std::string full = ReportText(*reader, true);
  // The same report with the errors section in front.
  const size_t informations = full.find("[---» MP3 FILE INFORMATIONS");
  ASSERT_NE(informations, std::string::npos);
  EXPECT_EQ(full.substr(informations), quick);
  EXPECT_EQ(full.substr(0, informations),
            "[---» MP3 FILE FRAME ERRORS «---]\n\n"
            "Frame 7625 not found at position 488098 for 10 byte(s), timeline 00:01:01.00 (61.00 seconds)\n\n\n");
}

TEST(MP3Report, NoFrameMeansNoReportRowsOfAFrame) {
  TempDir dir;
  auto reader = OpenBytes(dir.path(), Frames(Mpeg1L3_128k_44100, 1), "one.mp3", false);
  EXPECT_FALSE(reader->IsOpen);
  EXPECT_TRUE(reader->Scan(false));
  EXPECT_DOUBLE_EQ(reader->GetDuration(), 0.0);
}

}  // namespace
