/*
 * Feeds fixed input to the text and buffer helpers and compares the exact output. Most tests walk
 * a table, and a failing row prints its input through U8. The trimming, case and file-name helpers
 * edit the string they are given, so the loops copy a row's text before calling them.
 */
#include "baselib/StringHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/common/TestSupport.h"

using testsupport::U8;

TEST(StringHelpers, PadWithDotsTable) {
  struct Case {
    std::u16string label;
    int delta;
    char16_t pad;
    // The label is filled up to 30 + delta characters: 26 letters with delta -3 get 30 - 3 - 26 =
    // 1, and with delta -6 the count would be negative, so none are added.
    size_t padding;
  };
  const Case cases[] = {
      {std::u16string(26, u'a'), 0, u'.', 4},
      {std::u16string(26, u'a'), -3, u'.', 1},
      {std::u16string(26, u'a'), -6, u'.', 0},
      {std::u16string(30, u'a'), 0, u'.', 0},
      {std::u16string(35, u'a'), 0, u'.', 0},
      {u"", 0, u' ', 30},
      {u"Bitrate", 0, u'.', 23},
  };
  for (const Case& c : cases) {
    const std::u16string got = PadWithDots(c.label, c.delta, c.pad);
    EXPECT_EQ(got, c.label + std::u16string(c.padding, c.pad)) << U8(c.label) << " " << c.delta;
  }
  // The narrow overload widens its text, so byte E9 counts as one character: a width of 30 - 20 =
  // 10 leaves room for five dots. With -100 the width itself is negative, and the text must still
  // come back whole.
  EXPECT_EQ(PadWithDots(std::string_view("Size\xe9"), -20), u"Size\u00e9.....");
  EXPECT_EQ(PadWithDots(std::u16string_view(u"x"), -100), u"x");
}

TEST(StringHelpers, BoolTexts) {
  EXPECT_EQ(std::u16string(BoolToText(true)), u"True");
  EXPECT_EQ(std::u16string(BoolToText(false)), u"False");
}

TEST(StringHelpers, ReplaceInvalidFileNameCharsTable) {
  struct Case {
    const char16_t* text;
    // A backslash is replaced only when this is true; a forward slash becomes a dash even when it
    // is false.
    bool withBackslash;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"AC\\DC: Live", false, u"AC\\DC- Live"},
      {u"AC\\DC: Live", true, u"AC-DC- Live"},
      {u"a/b:c*d?e\"f<g>h|i", false, u"a-b-c-d-e-f-g-h-i"},
      {u"plain name.flac", true, u"plain name.flac"},
      {u"", true, u""},
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    ReplaceInvalidFileNameChars(text, c.withBackslash);
    EXPECT_EQ(text, c.expected) << U8(c.text);
  }
}

TEST(StringHelpers, PathPartsTable) {
  struct Case {
    const char16_t* path;
    const char16_t* name;
    int nameStart;
    const char16_t* folder;
    // Counted without a leading quote, while nameStart counts in the path as given: for the quoted
    // C:\a\b.wav the folder is 5 long but the name starts at 6.
    int folderLength;
  };
  const Case cases[] = {
      {u"track.wav", u"track.wav", 0, u"", 0},
      {u"", u"", 0, u"", 0},
      {u"C:\\Music\\x.wav", u"x.wav", 9, u"C:\\Music\\", 9},
      {u"CD1\\01.wav", u"01.wav", 4, u"CD1\\", 4},
      {u"/home/me/a b.flac", u"a b.flac", 9, u"/home/me/", 9},
      {u"mixed\\dir/name", u"name", 10, u"mixed\\dir/", 10},
      {u"\"C:\\a\\b.wav\"", u"b.wav", 6, u"C:\\a\\", 5},
      {u"folder\\", u"", 7, u"folder\\", 7},
      {u"\"quoted.wav\"", u"\"quoted.wav", 0, u"", 0},
  };
  for (const Case& c : cases) {
    // Junk shows that both outputs are overwritten even when the result is empty.
    std::u16string name = u"junk", folder = u"junk";
    EXPECT_EQ(GetFileNamePart(c.path, name), c.nameStart) << U8(c.path);
    EXPECT_EQ(name, c.name) << U8(c.path);
    EXPECT_EQ(GetFolderPart(c.path, folder), c.folderLength) << U8(c.path);
    EXPECT_EQ(folder, c.folder) << U8(c.path);
  }
}

TEST(StringHelpers, TrimBlanksTable) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  };
  // Only spaces are trimmed; a tab stops the trimming and stays.
  const Case cases[] = {
      {u"  Rock  ", u"Rock"},      {u"Hard  Rock", u"Hard  Rock"}, {u"\tRock\t", u"\tRock\t"},
      {u" \tRock\t ", u"\tRock\t"}, {u"    ", u""},                {u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    TrimBlanks(text);
    EXPECT_EQ(text, c.expected) << U8(c.text);
  }
}

TEST(StringHelpers, CaseTable) {
  struct Case {
    const char16_t* text;
    const char16_t* upper;
    const char16_t* lower;
    // A word starts after a space, an opening bracket or leading digits, but not after an
    // apostrophe or a tab. Its other letters are lowered, so THE becomes The.
    const char16_t* words;
    const char16_t* first;
  };
  const Case cases[] = {
      {u"hello  world", u"HELLO  WORLD", u"hello  world", u"Hello  World", u"Hello  world"},
      {u"", u"", u"", u"", u""},
      {u"12abc", u"12ABC", u"12abc", u"12Abc", u"12Abc"},
      {u"rock'n'roll", u"ROCK'N'ROLL", u"rock'n'roll", u"Rock'n'roll", u"Rock'n'roll"},
      {u"THE (BEST) of", u"THE (BEST) OF", u"the (best) of", u"The (Best) Of", u"The (best) of"},
      {u"\u00e9t\u00e9 \u0161kola", u"\u00c9T\u00c9 \u0160KOLA", u"\u00e9t\u00e9 \u0161kola", u"\u00c9t\u00e9 \u0160kola",
       u"\u00c9t\u00e9 \u0161kola"},
      // Simple mappings keep the length: sharp s stays, a lone surrogate stays.
      {u"stra\u00dfe \xd800", u"STRA\u00dfE \xd800", u"stra\u00dfe \xd800", u"Stra\u00dfe \xd800", u"Stra\u00dfe \xd800"},
      {u"tab\tword", u"TAB\tWORD", u"tab\tword", u"Tab\tword", u"Tab\tword"},
  };
  for (const Case& c : cases) {
    std::u16string upper = c.text, lower = c.text, words = c.text, first = c.text;
    UpperCaseText(upper);
    LowerCaseText(lower);
    CapitalizeWords(words);
    CapitalizeFirstLetter(first);
    EXPECT_EQ(upper, c.upper) << U8(c.text);
    EXPECT_EQ(lower, c.lower) << U8(c.text);
    EXPECT_EQ(words, c.words) << U8(c.text);
    EXPECT_EQ(first, c.first) << U8(c.text);
  }
  EXPECT_TRUE(IsLetter(u'\u0416'));
  EXPECT_FALSE(IsLetter(u'7'));
  EXPECT_FALSE(IsLetter(u'\''));
}

TEST(StringHelpers, ByteOrderAndBuffers) {
  EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
  EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
  EXPECT_EQ(SwapBytes64(0x0102030405060708ull), 0x0807060504030201ull);
  unsigned char bytes[5] = {1, 2, 3, 4, 5};
  ReverseBytes(bytes, 5);
  EXPECT_EQ(std::memcmp(bytes, "\5\4\3\2\1", 5), 0);
  ReverseBytes(bytes, 0);
  // Source and target overlap, so the copy must act like memmove: a plain forward byte copy would
  // reread bytes it had just written and give ababab.
  char overlap[] = "abcdef";
  EXPECT_EQ(CopyBuffer(overlap + 2, overlap, 4), overlap + 2);
  EXPECT_STREQ(overlap, "ababcd");
  ZeroBuffer(bytes, 5);
  EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0", 5), 0);
}

TEST(StringHelpers, ConversionsNeverFail) {
  EXPECT_EQ(AnsiToWide("caf\xe9 \x80", 1252), u"caf\u00e9 \u20ac");
  EXPECT_EQ(WideToAnsi(u"caf\u00e9 \u20ac \u4e2d", 1252), "caf\xe9 \x80 ?");
  // The literal is split because b is a hex digit and would otherwise become part of the \xff
  // escape.
  EXPECT_EQ(Utf8ToWide("a\xff" "b"), u"a\ufffdb");
  EXPECT_EQ(WideToUtf8(u"\u00e9\xd800"), "\xc3\xa9\xef\xbf\xbd");
  EXPECT_EQ(AnsiToWide("", 1251), u"");
}
