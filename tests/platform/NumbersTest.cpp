/*
 * Checks the conversions between numbers and UTF-16 text in both directions. ParseInt and
 * ParseDouble take the whole text, less the blanks around it, or return nothing, whereas
 * ReadLeadingInt reads as far as the digits go and reports how many characters it used. One test
 * repeats some conversions under a German locale and sets the C locale again at its end, because
 * the locale is shared by the whole process.
 */
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "tests/common/TestSupport.h"

using testsupport::U8;

// Exact ties go to the even digit: 2.5 gives 2, and -0.25 with one decimal gives -0.2. A negative
// number of decimals acts as 0. The smallest int64_t is tested because negating it before printing
// would overflow.
TEST(Numbers, TextOfNumbers) {
  EXPECT_EQ(DoubleToText(1066.6666, 3), u"1066.667");
  EXPECT_EQ(DoubleToText(2.5, 0), u"2");
  EXPECT_EQ(DoubleToText(-0.25, 1), u"-0.2");
  EXPECT_EQ(DoubleToText(3.0, -2), u"3");
  EXPECT_EQ(IntToText(0), u"0");
  EXPECT_EQ(IntToText(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
}

TEST(Numbers, TextIgnoresTheGermanLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/test.sh generates de_DE.UTF-8";
  EXPECT_EQ(DoubleToText(1066.6666, 3), u"1066.667");
  EXPECT_EQ(ParseDouble(u"1066.667"), 1066.667);
  EXPECT_EQ(ParseDouble(u"1066,667"), std::nullopt);
  std::setlocale(LC_ALL, "C");
}

// A number out of range gives nothing instead of the nearest limit: 9223372036854775808 is one
// more than the largest int64_t.
TEST(Numbers, ParseIntTable) {
  struct Case {
    const char16_t* text;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {
      {u"42", 42},
      {u"  -17\t", -17},
      {u"+8", 8},
      {u"007", 7},
      {u"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {u"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {u"9223372036854775808", std::nullopt},
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"+", std::nullopt},
      {u"-", std::nullopt},
      {u"+-1", std::nullopt},
      {u"1 2", std::nullopt},
      {u"12a", std::nullopt},
      {u"0x10", std::nullopt},
      {u"\uff11", std::nullopt},  // a full-width digit is not a digit here
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << U8(c.text);
}

// Infinity, nan and hexadecimal forms, which strtod would accept, are refused, and so is 1e999,
// which no double can hold.
TEST(Numbers, ParseDoubleTable) {
  struct Case {
    const char16_t* text;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {u"1.5", 1.5},      {u" -2.25 ", -2.25}, {u"+3", 3.0},          {u".5", 0.5},
      {u"5.", 5.0},       {u"1e3", 1000.0},    {u"2.5E-1", 0.25},      {u"", std::nullopt},
      {u".", std::nullopt}, {u"1e", std::nullopt}, {u"inf", std::nullopt}, {u"nan", std::nullopt},
      {u"0x1p3", std::nullopt}, {u"1,5", std::nullopt}, {u"1e999", std::nullopt}, {u"--1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDouble(c.text), c.expected) << U8(c.text);
}

// The count includes leading blanks and the sign: two blanks, a tab, "-" and "5" make 5. Without a
// digit nothing is used, so a lone "-" gives 0 and 0. A number out of range stops at the limit,
// but its digits still count: twenty nines use 20 characters.
TEST(Numbers, ReadLeadingIntTable) {
  struct Case {
    const char16_t* text;
    int64_t expected;
    size_t consumed;
  };
  const Case cases[] = {
      {u"12abc", 12, 2},
      {u"  \t-5 tracks", -5, 5},
      {u"+7", 7, 2},
      {u"abc", 0, 0},
      {u"-", 0, 0},
      {u"", 0, 0},
      {u"99999999999999999999x", std::numeric_limits<int64_t>::max(), 20},
      {u"-99999999999999999999", std::numeric_limits<int64_t>::min(), 21},
      {u"-9223372036854775808", std::numeric_limits<int64_t>::min(), 20},
      {u"9223372036854775807", std::numeric_limits<int64_t>::max(), 19},
  };
  for (const Case& c : cases) {
    // No row expects 99, so a call that fails to set the count is noticed.
    size_t consumed = 99;
    EXPECT_EQ(ReadLeadingInt(c.text, &consumed), c.expected) << U8(c.text);
    EXPECT_EQ(consumed, c.consumed) << U8(c.text);
  }
  // The count may be left out.
  EXPECT_EQ(ReadLeadingInt(u"31"), 31);
}
