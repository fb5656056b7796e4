/*
 * Runs format strings through FormatArgs, Format and TryFormatArgs and compares the UTF-16 results
 * with fixed texts or with what the C library's snprintf prints. One table, built by Cases and
 * checked by RunTable, is run twice, once as the process starts and once under a German locale, so
 * both runs must give the same text. Further tests cover very large doubles, the wrapper that
 * takes its arguments directly, the strict variant that can refuse, and random numbers. The locale
 * belongs to the whole process, so the test that changes it sets it back to C, which the random
 * comparison needs.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "tests/common/TestSupport.h"

using testsupport::U16;
using testsupport::U8;

namespace {

// One row of the table. The arguments are a list apart from the format, so a row can give too few
// of them, or ones of the wrong kind, and state what is printed then.
struct FormatCase {
  const char16_t* format;
  std::vector<FormatArg> args;
  std::u16string expected;
};

// Null pointers with a type, because a bare nullptr would not say whether the argument is wide or
// narrow text.
const char16_t* const kNullWide = nullptr;
const char* const kNullNarrow = nullptr;

// Some results need a sum. %hd keeps the low 16 bits, so 70000 prints as 70000 - 65536 = 4464.
// %.1s of an emoji prints nothing, since precision counts UTF-16 units and one unit would be half
// a surrogate pair. Exact ties go to the even digit: 12.5 gives 12, 13.5 gives 14. A width or
// precision is cut to 512, so a huge width before "1" gives 511 blanks and the digit. The smallest
// int as width has no positive int counterpart, yet must act as a left-aligned width of 512.
std::vector<FormatCase> Cases() {
  // An int, so %x shows its 32 bits as eight f's; the int64_t row with the same value shows
  // sixteen, because the argument's own size counts where the format names none.
  const int minusOne = -1;
  return {
      // Text: %s is wide, %hs and %S narrow (UTF-8 here), precision cuts, width pads.
      {u"%s", {u"abc"}, u"abc"},
      {u"%ls|%ws", {u"a", u"b"}, u"a|b"},
      {u"%hs", {"abc"}, u"abc"},
      {u"%S", {"\xc3\xa9"}, u"\u00e9"},
      {u"%5s|%-5s|", {u"ab", u"ab"}, u"   ab|ab   |"},
      {u"%.2s|%.0s|", {u"abcdef", u"xyz"}, u"ab||"},
      {u"%.1s", {u"\U0001F600"}, u""},
      {u"%s|%hs", {kNullWide, kNullNarrow}, u"(null)|(null)"},
      // Integers.
      {u"%d %i", {-42, 7}, u"-42 7"},
      {u"%u", {42u}, u"42"},
      {u"%x %X", {255, 255}, u"ff FF"},
      {u"%o", {8}, u"10"},
      {u"%I64d", {int64_t{-1234567890123}}, u"-1234567890123"},
      {u"%lld %llu", {int64_t{9223372036854775807}, uint64_t{18446744073709551615u}},
       u"9223372036854775807 18446744073709551615"},
      {u"%I64u %I32d", {uint64_t{5}, 6}, u"5 6"},
      {u"%d", {std::numeric_limits<int64_t>::min()}, u"-9223372036854775808"},
      {u"%u %x", {minusOne, minusOne}, u"4294967295 ffffffff"},
      {u"%x", {int64_t{-1}}, u"ffffffffffffffff"},
      {u"%hd %hu", {70000, 70000}, u"4464 4464"},
      {u"%ld", {123456L}, u"123456"},
      // Characters.
      {u"%c%c", {u'A', 0xE9}, u"A\u00e9"},
      {u"%c", {0x1F600}, u"\U0001F600"},
      {u"%3c|%-3c|", {u'x', u'y'}, u"  x|y  |"},
      {u"%hc%C", {'a', 'b'}, u"ab"},
      {u"%c%hc|%c|%3c|", {'\xe9', '\xe9', 0, 0}, u"\u00e9\u00e9||   |"},
      {u"%c", {-1}, u"\ufffd"},
      // Floating point, never with the locale's decimal comma.
      {u"%f", {1.5}, u"1.500000"},
      {u"%.02f", {1066.6666}, u"1066.67"},
      {u"%.0f %.0f", {12.5, 13.5}, u"12 14"},
      {u"%.3f", {-0.0005}, u"-0.001"},
      {u"%e", {12345.678}, u"1.234568e+04"},
      {u"%E", {0.000123}, u"1.230000E-04"},
      {u"%g %g %g", {0.0001, 1e-5, 123456789.0}, u"0.0001 1e-05 1.23457e+08"},
      {u"%G", {1e-10}, u"1E-10"},
      {u"%g", {100000.0}, u"100000"},
      {u"%.3g", {3.14159}, u"3.14"},
      {u"%#g %#.3g %g", {1.0, 100.0, 0.0}, u"1.00000 100. 0"},
      {u"%f %F", {INFINITY, -INFINITY}, u"inf -INF"},
      {u"%5.1f|", {NAN}, u"  nan|"},
      {u"%.3f", {1.0f}, u"1.000"},
      // Flags, width and precision.
      {u"%+d % d %+d", {5, 5, -5}, u"+5  5 -5"},
      {u"%05d|%-5d|%5d", {-42, 42, 42}, u"-0042|42   |   42"},
      {u"%#x %#X %#o %#x", {255, 255, 8, 0}, u"0xff 0XFF 010 0"},
      {u"%.3d|%.0d|%5.3d", {7, 0, 7}, u"007||  007"},
      {u"%08.3f|%-8.2f|%+.1f", {-3.14159, 2.5, 2.25}, u"-003.142|2.50    |+2.2"},
      {u"%#.0f %#.0e", {3.0, 3.0}, u"3. 3.e+00"},
      {u"%010.2e", {-1234.5}, u"-01.23e+03"},
      {u"%*d|%-*d|%*d", {5, 42, 4, 1, -4, 2}, u"   42|1   |2   "},
      {u"%.*f|%.*f", {2, 3.14159, -1, 1.0}, u"3.14|1.000000"},
      {u"%0*d", {6, -12}, u"-00012"},
      // %%, and a '%' that starts no conversion stands as written.
      {u"%%", {}, u"%"},
      {u"(%.02f%)", {12.5}, u"(12.50%)"},
      {u"100%", {}, u"100%"},
      {u"%q %5q %-", {}, u"%q %5q %-"},
      {u"%", {}, u"%"},
      {u"%.2", {}, u"%.2"},
      {u"%y%d", {3}, u"%y3"},
      // %n prints and writes nothing, and takes no argument.
      {u"a%nb%d", {4}, u"ab4"},
      // Missing or mismatched arguments print nothing for their conversion.
      {u"%d %d!", {1}, u"1 !"},
      {u"[%d][%s]", {u"x", 5}, u"[][]"},
      {u"[%f]", {3}, u"[]"},
      {u"[%s]", {2.5}, u"[]"},
      {u"[%*d]", {u"w", 5}, u"[]"},
      {u"%d", {}, u""},
      // Width and precision are capped.
      {u"%999999999d", {1}, std::u16string(511, u' ') + u"1"},
      {u"%.999999999d", {1}, std::u16string(511, u'0') + u"1"},
      {u"%.9999f", {1.0}, u"1." + std::u16string(512, u'0')},
      {u"%*d", {std::numeric_limits<int>::min(), 1}, u"1" + std::u16string(511, u' ')},
      {u"%f", {1e22}, u"1" + std::u16string(22, u'0') + u".000000"},
      // Texts are never formats.
      {u"%s", {u"%d%s%n"}, u"%d%s%n"},
  };
}

void RunTable() {
  for (const FormatCase& c : Cases()) {
    // Both sides go to UTF-8 so that a failing row prints as readable text. EXPECT rather than
    // ASSERT lets the rows after a failure run too.
    EXPECT_EQ(U8(FormatArgs(c.format, c.args)), U8(c.expected)) << "format: " << U8(c.format);
  }
}

}  // namespace

TEST(Format, CaseTable) { RunTable(); }

TEST(Format, CaseTableUnderGermanLocale) {
  // setlocale returns null when the locale is not installed and leaves the old one in force;
  // without the assert the table would then pass without testing anything new.
  const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
  ASSERT_NE(set, nullptr) << "de_DE.UTF-8 missing: scripts/test.sh generates it";
  char probe[16];
  // snprintf follows the locale, so a comma here proves that the decimal sign has changed before
  // the table runs.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5") << "the German locale is not active";
  RunTable();
  std::setlocale(LC_ALL, "C");
}

TEST(Format, LargestDoubleFitsInFixedNotation) {
  // The largest double is about 1.8e308 and has 309 digits before the point; %f adds the point and
  // six decimals, so 316 characters. In the next line the precision of 600 is cut to 512, which
  // gives 1 + 309 + 1 + 512 = 823 with the sign and the point.
  EXPECT_EQ(Format(u"%f", std::numeric_limits<double>::max()).size(), 309u + 7u);
  EXPECT_EQ(Format(u"%.600f", -std::numeric_limits<double>::max()).size(), 1u + 309u + 1u + 512u);
}

TEST(Format, TypedWrapperMatchesTheList) {
  EXPECT_EQ(Format(u"%s [%d/%d] (%.02f%)", u"Split", 2, 5, 41.256), u"Split [2/5] (41.26%)");
  EXPECT_EQ(Format(u"%hs: %lld", std::string("size"), int64_t{5000000000}), u"size: 5000000000");
  EXPECT_EQ(Format(u"%s", std::u16string(u"owned")), u"owned");
}

// TryFormatArgs gives no text at all where a conversion lacks its argument or gets one of another
// kind, while FormatArgs just prints nothing for that conversion. Spare arguments do no harm: 3
// and 4 for a single %d give "3". Wide and narrow texts may stand in for each other.
TEST(Format, StrictFormattingRefusesWhatItCannotFill) {
  struct StrictCase {
    const char16_t* format;
    std::vector<FormatArg> args;
    std::optional<std::u16string> expected;
  };
  const std::vector<StrictCase> cases = {
      {u"%d files", {3}, u"3 files"},
      {u"%d %d", {3}, std::nullopt},
      {u"%d", {u"x"}, std::nullopt},
      {u"%s", {3}, std::nullopt},
      {u"%.2f", {3}, std::nullopt},
      {u"%f", {u"x"}, std::nullopt},
      {u"%*d", {2.0, 3}, std::nullopt},
      {u"%s and %hs", {"narrow", u"wide"}, u"narrow and wide"},
      {u"50%) off%n", {}, u"50%) off"},
      {u"50% off", {}, std::nullopt},  // "% o" is a conversion, as in printf
      {u"%d", {3, 4}, u"3"},
      {u"no placeholders", {}, u"no placeholders"},
  };
  for (const StrictCase& c : cases) {
    auto got = TryFormatArgs(c.format, c.args);
    // This must be an ASSERT: if a text came back where none is expected, the comparison below
    // would read an empty optional.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << U8(c.format);
    if (got) {
      EXPECT_EQ(U8(*got), U8(*c.expected)) << U8(c.format);
    }
  }
}

// Random conversions against the C library's own printf (in the C locale).
TEST(Format, AgreesWithCPrintfOnRandomNumbers) {
  // The seed is fixed, so a failing conversion turns up again on the next run of the same build.
  std::mt19937_64 rng(20240611);
  const char* flagSets[] = {"", "-", "+", " ", "#", "0", "-+", "0+", "#0", " 0"};
  const char numericConversions[] = {'d', 'u', 'x', 'X', 'o', 'f', 'e', 'E', 'g', 'G'};
  for (int i = 0; i < 4000; ++i) {
    const char conv = numericConversions[rng() % sizeof numericConversions];
    // The 10 is the number of entries in flagSets and has to change with it.
    std::string spec = std::string("%") + flagSets[rng() % 10];
    // Widths run from 0 to 24. A 0 here reads as the zero flag, which still makes a valid
    // conversion.
    if (rng() % 2) spec += std::to_string(rng() % 25);
    if (rng() % 2) spec += "." + std::to_string(rng() % 20);
    const bool floating = conv == 'f' || conv == 'e' || conv == 'E' || conv == 'g' || conv == 'G';
    // Large enough: the biggest double made below is about 2^122, which has 37 digits, and at most
    // a sign, a point and 19 decimals come on top.
    char expected[512];
    std::u16string got;
    if (floating) {
      // The exponent lies between -100 and 59, so the values range from tiny fractions to numbers
      // of 37 digits.
      const double v = std::ldexp(static_cast<double>(static_cast<int64_t>(rng())), static_cast<int>(rng() % 160) - 100);
      std::snprintf(expected, sizeof expected, (spec + conv).c_str(), v);
      got = Format(U16(spec + conv), v);
    } else if (conv == 'd') {
      // Shifting by 0 to 63 bits spreads the values over all lengths; unshifted, nearly all would
      // have 18 or 19 digits.
      const int64_t v = static_cast<int64_t>(rng()) >> (rng() % 64);
      // printf has to be told of the 64-bit argument by ll, whereas Format takes the size from the
      // argument and gets the bare conversion.
      std::snprintf(expected, sizeof expected, (spec + "lld").c_str(), static_cast<long long>(v));
      got = Format(U16(spec + conv), v);
    } else {
      const uint64_t v = rng() >> (rng() % 64);
      std::snprintf(expected, sizeof expected, (spec + "ll" + conv).c_str(), static_cast<unsigned long long>(v));
      got = Format(U16(spec + conv), v);
    }
    ASSERT_EQ(U8(got), expected) << spec << conv;
  }
}
