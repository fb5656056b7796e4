// The Ogg Vorbis report of one file against a golden text: a stream cut off in its last
// page (the error section), all three bit rates, and a comment header of our own making
// with a comment holding two "=" and one without any.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

TEST(OggReport, MatchesTheGoldenText) {
  REQUIRE_OGG_TOOLS();
  TempDir dir;
  const fs::path wav = dir / "sine.wav";
  const fs::path encoded = dir / "sine.ogg";
  ASSERT_EQ(testsupport::Run("sox -R -n -r 44100 -b 16 -c 2 " + wav.string() + " synth 2 sine 440").exitCode, 0);
  ASSERT_TRUE(oggtools::Encode(wav, encoded, "--managed -b 96 -m 64 -M 128"));
  std::vector<OggPacketCopy> packets = oggtools::Packets(encoded);
  ASSERT_GT(packets.size(), 10u);
  packets[1].Bytes = testsupport::HexBytes(
      "03 76 6F 72 62 69 73 | 0D 00 00 00 | 47 6F 6C 64 65 6E 20 76 65 6E 64 6F 72 | 03 00 00 00"
      "0C 00 00 00 | 54 49 54 4C 45 3D 47 6F 6C 64 65 6E"  // TITLE=Golden
      "0A 00 00 00 | 61 72 74 69 73 74 3D 41 3D 42"        // artist=A=B
      "08 00 00 00 | 4E 4F 45 51 55 41 4C 53"              // NOEQUALS
      "01");
  std::vector<uint8_t> bytes = oggtools::BuildStream(packets, 1234, {0, 2});
  const auto pages = oggtools::Pages(bytes);
  bytes.resize(pages.back().BodyOffset + pages.back().BodyBytes / 2);
  const fs::path file = dir / "golden.ogg";
  testsupport::WriteBytes(file, bytes);

  auto reader = oggtest::OpenOgg(file);
  ASSERT_TRUE(reader);
  const std::string report = oggtest::ReportText(*reader, true);
  const fs::path golden = testsupport::TestDataDir() / "ogg" / "report.golden.txt";
  if (std::getenv("KORVALIN_UPDATE_GOLDEN")) testsupport::WriteText(golden, report);
  EXPECT_EQ(report, testsupport::ReadText(golden));
  // Without the error check the same report loses only its error section.
  const std::string quick = oggtest::ReportText(*reader, false);
  EXPECT_EQ(report.substr(report.find("[---» OGG FILE INFORMATIONS")), quick);
}

}  // namespace
