/*
 * Checks the conversion of a length in milliseconds to minutes, seconds and optional thousandths.
 * The value is rounded to whole milliseconds before it is split, so a carry reaches the seconds
 * and minutes in every format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/program/FormatTime.h"
#include "tests/common/TestSupport.h"

// 59999.6 rounds to 60000 and gives 01:00.000. Without thousandths the seconds are cut, not
// rounded: 61999 stays 01:01. Minutes are left out only when they are zero. Negative, non-finite
// or far too large values give "(null)".
TEST(FormatTime, Table) {
  struct Case {
    bool withMs;
    bool omitZeroMinutes;
    double ms;
    std::u16string expected;
  } cases[] = {
      {true, false, 1500, u"00:01.500"},
      {true, true, 1500, u"01.500"},
      {false, true, 1500, u"01"},
      {false, false, 1500, u"00:01"},
      {true, false, 59999.6, u"01:00.000"},  // rounding carries into the minutes
      {false, false, 59999.6, u"01:00"},
      {true, true, 59999.6, u"01:00.000"},
      {false, false, 6000000, u"100:00"},  // minutes never become hours
      {true, false, 0, u"00:00.000"},
      {true, true, 0, u"00.000"},
      {true, false, 999.5, u"00:01.000"},  // half rounds away from zero
      {true, false, 999.4, u"00:00.999"},
      {false, false, 999.9, u"00:01"},  // no rounding of seconds, but the carry counts
      {false, false, 61999, u"01:01"},
      {true, false, 3599999.0, u"59:59.999"},
      {true, false, -1, u"(null)"},
      {false, true, -0.001, u"(null)"},
      {true, false, std::nan(""), u"(null)"},
      {true, false, std::numeric_limits<double>::infinity(), u"(null)"},
      {true, false, 1e300, u"(null)"},
      {true, false, -0.0, u"00:00.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTime(c.withMs, c.omitZeroMinutes, c.ms), c.expected)
        << c.withMs << c.omitZeroMinutes << " " << c.ms << " gave "
        << testsupport::U8(FormatTime(c.withMs, c.omitZeroMinutes, c.ms));
  }
}
