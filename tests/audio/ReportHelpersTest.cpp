// The report rows every reader shares.
#include <gtest/gtest.h>

#include "audio/Audio_Report.h"
#include "baselib/tags/TagRange.h"
#include "baselib/text/TextLine.h"

namespace {

TEST(AudioReport, DigestText) {
  uint8_t digest[16] = {};
  EXPECT_EQ(DigestToText(digest, true), u"(none)");
  // Only the first and last bytes are set, so the expected text pins the byte order, the
  // lower-case digits and the leading zero of 05.
  digest[0] = 0xAB;
  digest[15] = 0x05;
  // With the flag false the text is (none) even though the digest now has non-zero bytes.
  EXPECT_EQ(DigestToText(digest, false), u"(none)");
  EXPECT_EQ(DigestToText(digest, true), u"ab000000000000000000000000000005");
}

TEST(AudioReport, TagPositionRows) {
  TextLine out;
  LogTagPosition(&out, nullptr);
  LogTagPosition(nullptr, nullptr);
  EXPECT_EQ(out.Count(), 0);
  // The end is the last byte of the tag, not the one after it: 1000 + 128 - 1 = 1127.
  const TagRange range{1000, 1127, 128};
  LogTagPosition(&out, &range);
  ASSERT_EQ(out.Count(), 3);
  EXPECT_EQ(out.Lines[0], u"[*] Tag start position............ at byte 1000");
  EXPECT_EQ(out.Lines[1], u"[*] Tag end position.............. at byte 1127");
  EXPECT_EQ(out.Lines[2], u"[*] Tag size...................... 128 byte(s)");
}

TEST(AudioReport, DurationRowRoundsToAWholeMillisecondFirst) {
  struct Case {
    double Ms;
    const char16_t* Row;
  };
  // The clock part is rounded, the seconds in brackets are not: 1999.6 ms becomes 2000 ms and
  // reads 00:00:02.000, where cutting off the fraction would give 00:00:01.999.
  const Case cases[] = {
      {0.0, u"[*] Duration time................. 00:00:00.000 (0.00000 seconds)"},
      {1999.6, u"[*] Duration time................. 00:00:02.000 (1.99960 seconds)"},
      {3723004.4, u"[*] Duration time................. 01:02:03.004 (3723.00440 seconds)"},
  };
  for (const Case& c : cases) {
    TextLine out;
    Audio_Report::DurationRow(&out, c.Ms);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out.Lines[0], c.Row);
  }
}

}  // namespace
