/*
 * Checks the conversions between Windows code pages and UTF-16, partly against ICU's uconv tool
 * and partly against fixed samples. For the comparison, bytes go through DecodeCodePage and, by
 * way of a temporary file, through uconv; the results must agree, and what was decoded must encode
 * back to the same bytes. The converter name given to uconv comes from the table under test,
 * WindowsCodePages. The remaining tests need no tool: they cover default characters, unknown
 * pages, display names and the choice of a page by locale.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/common/TestSupport.h"

using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::U8;

namespace {

// Gives an empty name for a page that the table does not list.
std::string IcuName(int codePage) {
  for (const WindowsCodePage& page : WindowsCodePages())
    if (page.number == codePage) return page.icuName;
  return {};
}

std::u16string FromUtf16LE(const std::string& bytes) {
  std::u16string text;
  // Low byte first. The casts to uint8_t stop bytes from 0x80 up being sign-extended into the high
  // half; an odd last byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return text;
}

// uconv's decoding of `bytes`, undecodable bytes substituted.
std::u16string UconvDecode(const TempDir& dir, const std::string& bytes, int codePage) {
  // The bytes go through a file because a command line cannot carry a NUL.
  testsupport::WriteText(dir / "in.bin", bytes);
  auto r = testsupport::Run("uconv --from-callback substitute -f " + ShellQuote(IcuName(codePage)) +
                            " -t UTF-16LE " + ShellQuote((dir / "in.bin").string()));
  EXPECT_EQ(r.exitCode, 0) << codePage;
  return FromUtf16LE(r.output);
}

std::string UconvEncode(const TempDir& dir, const std::u16string& text, int codePage) {
  testsupport::WriteText(dir / "in.txt", U8(text));
  auto r = testsupport::Run("uconv -f UTF-8 -t " + ShellQuote(IcuName(codePage)) + " " +
                            ShellQuote((dir / "in.txt").string()));
  EXPECT_EQ(r.exitCode, 0) << codePage;
  return r.output;
}

// True only for the three control bytes on the four DOS pages; elsewhere uconv's answer is taken
// as it is.
bool IsSwappedDosControl(int codePage, int byte) {
  const bool dos = codePage == 437 || codePage == 850 || codePage == 852 || codePage == 866;
  return dos && (byte == 0x1A || byte == 0x1C || byte == 0x7F);
}

}  // namespace

TEST(CodePage, EveryByteOfTheSingleBytePagesDecodesAsUconvDecodesIt) {
  REQUIRE_TOOL("uconv");
  TempDir dir;
  std::string all;
  // The value of each byte is also its position, so index b in the results below speaks of byte b.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (int page : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 437, 850, 852, 866, 874}) {
    SCOPED_TRACE(page);
    const std::u16string ours = DecodeCodePage(all, page);
    const std::u16string theirs = UconvDecode(dir, all, page);
    // One unit for each byte on both sides, checked before the loop indexes them.
    ASSERT_EQ(ours.size(), 256u);
    ASSERT_EQ(theirs.size(), 256u);
    for (int b = 0; b < 256; ++b) {
      // ICU's DOS tables swap 1A, 1C and 7F; Windows keeps these control bytes as they are.
      const char16_t expected = IsSwappedDosControl(page, b) ? static_cast<char16_t>(b) : theirs[b];
      EXPECT_EQ(static_cast<int>(ours[b]), static_cast<int>(expected)) << "byte " << b;
      // Whatever decodes encodes back to the same byte.
      if (ours[b] != 0xFFFD) {
        EXPECT_EQ(EncodeCodePage(std::u16string(1, ours[b]), page), std::string(1, static_cast<char>(b))) << "byte " << b;
      }
    }
  }
}

TEST(CodePage, DoubleByteSamplesRoundTrip) {
  REQUIRE_TOOL("uconv");
  TempDir dir;
  struct Sample {
    int page;
    std::u16string text;
    // A byte that begins a two-byte character on that page, used to cut a text off in the middle
    // of one.
    char trailingLead;
  };
  const Sample samples[] = {
      {932, u"Abc \u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8 \uff71\uff72 \u2460", '\x88'},
      {936, u"Abc \u4e2d\u6587\u7b80\u4f53 \u00b7", '\x81'},
      {949, u"Abc \ud55c\uad6d\uc5b4 \ud14c\uc2a4\ud2b8", '\x81'},
      {950, u"Abc \u7e41\u9ad4\u4e2d\u6587 \u6e2c\u8a66", '\xa4'},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.page);
    const std::string bytes = UconvEncode(dir, s.text, s.page);
    // More bytes than UTF-16 units proves that the sample really holds two-byte characters.
    ASSERT_GT(bytes.size(), s.text.size());
    EXPECT_EQ(EncodeCodePage(s.text, s.page), bytes);
    EXPECT_EQ(U8(DecodeCodePage(bytes, s.page)), U8(s.text));
    // A lead byte that ends the text has no second byte: it decodes as U+FFFD,
    // which encodes as the default character.
    const std::u16string cut = DecodeCodePage(bytes + s.trailingLead, s.page);
    EXPECT_EQ(U8(cut), U8(s.text + u"\ufffd"));
    EXPECT_EQ(EncodeCodePage(cut, s.page), bytes + "?");
    // A lead byte followed by a byte that cannot trail it loses only itself.
    EXPECT_EQ(U8(DecodeCodePage(std::string(1, s.trailingLead) + "\x01" "A", s.page)), U8(u"\ufffd\u0001A"));
  }
}

TEST(CodePage, UnmappableCharactersBecomeTheDefaultCharacter) {
  struct Case {
    int page;
    std::u16string text;
    std::string expected;
  };
  const Case cases[] = {
      {1252, u"a\u20acb", "a\x80" "b"},
      {1252, u"\u0100\u4e2d", "??"},
      {1252, u"x\U0001F600y", "x?y"},
      {1252, u"lone \xd800 surrogate", "lone ? surrogate"},
      {1251, u"\u0416\u00e9", "\xc6?"},
      {437, u"\u00e9\u20ac", "\x82?"},
      {932, u"\u00e9\u65e5", "?\x93\xfa"},
      {1253, u"\u0100", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCodePage(c.text, c.page), c.expected) << c.page << " " << U8(c.text);
  }
}

TEST(CodePage, Utf8AndUnknownPages) {
  // The byte FF can never occur in UTF-8, so it alone becomes U+FFFD.
  EXPECT_EQ(DecodeCodePage("\xc3\xa9\xff", CP_UTF8_PAGE), u"\u00e9\ufffd");
  EXPECT_EQ(EncodeCodePage(u"\u00e9", CP_UTF8_PAGE), "\xc3\xa9");
  // A page nobody knows reads as 1252 rather than losing the text.
  EXPECT_EQ(DecodeCodePage("caf\xe9", 12345), u"caf\u00e9");
  EXPECT_EQ(EncodeCodePage(u"caf\u00e9", 12345), "caf\xe9");
  EXPECT_EQ(DecodeCodePage("", 1252), u"");
  EXPECT_EQ(EncodeCodePage(u"", 932), "");
  // The length is given because the text would otherwise end at its NUL, which has to pass through
  // like other characters.
  std::string zeros("a\0b", 3);
  EXPECT_EQ(DecodeCodePage(zeros, 1252), std::u16string(u"a\0b", 3));
}

TEST(CodePage, EveryListedPageOpens) {
  int previous = 0;
  for (const WindowsCodePage& page : WindowsCodePages()) {
    // Strictly rising, so a page listed twice fails as well as one out of order.
    EXPECT_GT(page.number, previous) << "the table is sorted";
    previous = page.number;
    EXPECT_TRUE(IsCodePageInstalled(page.number)) << page.number << " " << page.icuName;
    EXPECT_EQ(EncodeCodePage(u"Az09", page.number).empty(), false) << page.number;
  }
  // Conversion falls back to 1252 for this number, but the page must still be reported as not
  // installed.
  EXPECT_FALSE(IsCodePageInstalled(12345));
  EXPECT_FALSE(IsCodePageInstalled(0 - 5));
}

TEST(CodePage, DisplayNames) {
  EXPECT_EQ(CodePageDisplayName(1252), u"1252  (ANSI - Latin I)");
  EXPECT_EQ(CodePageDisplayName(866), u"866  (OEM - Russian)");
  // A page without a known description is shown as its bare number.
  EXPECT_EQ(CodePageDisplayName(12345), u"12345");
}

TEST(CodePage, AnsiPageOfTheLocale) {
  struct Case {
    const char* locale;
    int page;
  };
  // The language decides, not the charset after the dot. Chinese is split by territory, 936 or
  // 950, and a script modifier overrides the language: sr_RS gives 1251, with @latin 1250. Case is
  // ignored, and names without a match, the empty one included, give 1252.
  const Case cases[] = {
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},       {"cs_CZ.UTF-8", 1250}, {"pl_PL", 1250},
      {"hu_HU.UTF-8", 1250}, {"ja_JP.UTF-8", 932},  {"zh_CN.UTF-8", 936},  {"zh_SG", 936},
      {"zh_TW.UTF-8", 950},  {"zh_HK.Big5", 950},   {"ko_KR.EUC-KR", 949}, {"el_GR.UTF-8", 1253},
      {"tr_TR.UTF-8", 1254}, {"he_IL.UTF-8", 1255}, {"ar_EG.UTF-8", 1256}, {"fa_IR", 1256},
      {"lt_LT.UTF-8", 1257}, {"lv_LV", 1257},       {"et_EE", 1257},       {"vi_VN", 1258},
      {"th_TH.UTF-8", 874},  {"de_DE.UTF-8", 1252}, {"en_US", 1252},       {"C", 1252},
      {"POSIX", 1252},       {"C.UTF-8", 1252},     {"", 1252},            {"sr_RS", 1251},
      {"sr_RS@latin", 1250}, {"uz_UZ@cyrillic", 1251}, {"az_AZ", 1254},    {"RU_ru", 1251},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiCodePageForLocale(c.locale), c.page) << c.locale;
}

TEST(CodePage, SystemPageFollowsTheEnvironment) {
  const char* saved = std::getenv("LC_ALL");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  EXPECT_EQ(SystemAnsiCodePage(), 1251);
  // The default page is resolved at the time of the call: byte C6 is a Cyrillic letter only under
  // 1251.
  EXPECT_EQ(DecodeCodePage("\xc6", CP_ANSI_DEFAULT), u"\u0416");
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  // The second change must be seen too, so the page cannot be remembered from the first call.
  EXPECT_EQ(SystemAnsiCodePage(), 932);
  // Unset and empty are different states, so the variable is removed if it was not there before.
  // The checks above are EXPECTs, which do not return early and skip this.
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
}
