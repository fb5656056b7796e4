// The Musepack report of one made file against a golden text, and the texts of its rows
// that are worked out from numbers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "baselib/text/TextLine.h"
#include "platform/Unicode.h"
#include "tests/audio/mpc/MpcTestFiles.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;

namespace {

// Drops PrintInfo's result, so damage shows only through the report's own lines. Each line gets a
// newline, the last one too, and the golden file must end the same way.
std::string ReportText(MPC_Reader& reader, bool checkErrors) {
  TextLine out;
  reader.PrintInfo(&out, checkErrors);
  std::string text;
  for (const std::u16string& line : out.Lines) text += ToUtf8(line) + "\n";
  return text;
}

TEST(MPCReport, MatchesTheGoldenText) {
  mpcsynth::Stream s;
  s.Frames = 25;
  s.LastSamples = 700;
  s.RateIndex = 1;
  s.Profile = 12;
  s.MinorVersion = 1;
  s.EncoderVersion = 115;
  // Hundredths of a dB: -50 reads as -0.50 dB, and the album's 1234 as 12.34 dB.
  s.TitleGain = -50;
  s.TitlePeak = 12345;
  s.AlbumGain = 1234;
  s.AlbumPeak = 23456;
  s.MaxLevel = 32000;
  TempDir dir;
  const auto path = dir / "golden.mpc";
  testsupport::WriteBytes(path, mpcsynth::Join({mpcsynth::Make(s).Bytes, mpctest::ApeTag("Golden APE"),
                                                mpctest::Id3v1Tag("Golden v1")}));
  auto reader = mpctest::OpenMpc(path);
  ASSERT_TRUE(reader->IsOpen);
  const std::string report = ReportText(*reader, true);
  const auto golden = testsupport::TestDataDir() / "mpc" / "report.golden.txt";
  // With the variable set, the golden file is overwritten before it is read back, so that run
  // cannot catch a changed report.
  if (std::getenv("KORVALIN_UPDATE_GOLDEN")) testsupport::WriteText(golden, report);
  EXPECT_EQ(report, testsupport::ReadText(golden));
}

TEST(MPCReport, EncoderAndGainTexts) {
  struct Encoder {
    int Version;
    const char16_t* Text;
  };
  // The last two digits follow the point, zero-padded. Versions without a suffix keep the trailing
  // space, 116 among them, though the even 114 and 98 are Beta.
  const Encoder encoders[] = {
      {116, u"v1.16 "},      {115, u"v1.15 Alpha"}, {114, u"v1.14 Beta"}, {110, u"v1.10 "},
      {105, u"v1.05 Alpha"}, {98, u"v0.98 Beta"},   {0, u"v0.00 "},
  };
  for (const Encoder& e : encoders) EXPECT_EQ(MPC_Reader::EncoderText(e.Version), e.Text) << e.Version;
  struct Gain {
    int Value;
    const char16_t* Text;
  };
  // For -50 and -5 the whole part is zero, and integer division alone would lose the minus sign.
  // -32768 is the lowest 16-bit value.
  const Gain gains[] = {
      {-150, u"-1.50 dB"}, {-50, u"-0.50 dB"}, {-5, u"-0.05 dB"}, {0, u"0.00 dB"}, {1234, u"12.34 dB"},
      {-32768, u"-327.68 dB"},
  };
  for (const Gain& g : gains) EXPECT_EQ(MPC_Reader::GainText(g.Value), g.Text) << g.Value;
}

}  // namespace
