// The WMA report of one hand-made file against a golden text: File Properties, Stream
// Properties and both tag objects.
#include <gtest/gtest.h>

#include <cstdlib>

#include "baselib/text/TextLine.h"
#include "platform/Unicode.h"
#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

// The object's size field, 94 hex or 148 bytes, covers everything: 26 for GUID, size and count,
// then entries of 60, 40 and 22 bytes. Name and text lengths are in bytes and include the two-byte
// terminator, so a changed entry needs its lengths and the object size changed with it.
std::vector<uint8_t> ExtendedDescription() {
  // WM/AlbumTitle "Golden Album", WM/TrackNumber DWORD 7, IsVBR BOOL 1.
  return testsupport::HexBytes(
      "40 A4 D0 D2 07 E3 D2 11 97 F0 00 A0 C9 5E A8 50 | 94 00 00 00 00 00 00 00 | 03 00"
      "| 1C 00 57 00 4D 00 2F 00 41 00 6C 00 62 00 75 00 6D 00 54 00 69 00 74 00 6C 00 65 00 00 00"
      "| 00 00 1A 00 47 00 6F 00 6C 00 64 00 65 00 6E 00 20 00 41 00 6C 00 62 00 75 00 6D 00 00 00"
      "| 1E 00 57 00 4D 00 2F 00 54 00 72 00 61 00 63 00 6B 00 4E 00 75 00 6D 00 62 00 65 00 72 00 00 00"
      "| 03 00 04 00 07 00 00 00"
      "| 0C 00 49 00 73 00 56 00 42 00 52 00 00 00 | 02 00 04 00 01 00 00 00");
}

TEST(WmaReport, MatchesTheGoldenText) {
  testsupport::TempDir dir;
  SynthAsf o;
  o.Packets = 30;
  o.SendStep = 186;
  o.DurationField = 93;
  o.Preroll = 3100;
  o.ExtraObjects = {ContentDescription(u"Golden Title", u"Golden Artist"), ExtendedDescription()};
  auto file = MakeAsf(o);
  const auto path = dir / "golden.wma";
  testsupport::WriteBytes(path, file.Bytes);
  // Opened without the scan, so PrintInfo is called on a reader fresh from Open.
  auto reader = OpenWma(path, false);
  ASSERT_TRUE(reader->IsOpen);
  TextLine out;
  EXPECT_FALSE(reader->PrintInfo(&out, true));
  std::string report;
  for (const std::u16string& line : out.Lines) report += ToUtf8(line) + "\n";
  const fs::path golden = testsupport::TestDataDir() / "wma" / "report.golden.txt";
  // With the variable set, the golden text is rewritten before it is compared, so the check below
  // then passes whatever the report says.
  if (std::getenv("KORVALIN_UPDATE_GOLDEN")) testsupport::WriteText(golden, report);
  EXPECT_EQ(report, testsupport::ReadText(golden));
  const ANY_Tags tags = reader->GetTags();
  EXPECT_EQ(tags.Album, u"Golden Album");
  EXPECT_EQ(tags.Track, 7);
}

}  // namespace
