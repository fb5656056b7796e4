/*
 * Checks a list of UTF-16 lines: adding and formatting, deep copies, writing through
 * CTextFileWriter, and whole files saved and loaded again. Lines are held without their line ends;
 * saving adds an end to each and loading takes it off. A successful load replaces the list, while
 * a failed one leaves it as it was.
 */
#include <gtest/gtest.h>

#include "baselib/text/CTextFileWriter.h"
#include "baselib/text/TextLine.h"
#include "tests/common/TestSupport.h"

using testsupport::HexBytes;
using testsupport::ReadBytes;
using testsupport::TempDir;

namespace {

TEST(TextLine, AddFormatAndGetLine) {
  TextLine list;
  // The last % is followed by ")", which is no conversion, and must come out as it stands. As a
  // double, 12.345 lies slightly above that value, so it rounds to 12.35.
  EXPECT_EQ(list.AddFormat(u"%s = %d (%.02f%)", u"gain", 7, 12.345), 0);
  EXPECT_EQ(list.Add(u""), 1);
  ASSERT_NE(list.GetLine(0), nullptr);
  EXPECT_EQ(*list.GetLine(0), u"gain = 7 (12.35%)");
  EXPECT_EQ(*list.GetLine(1), u"");
  EXPECT_EQ(list.GetLine(2), nullptr);
  EXPECT_EQ(list.GetLine(-1), nullptr);
  EXPECT_EQ(list.Count(), 2);

  // Long results are added whole, on either side of the old 65535-character buffer.
  for (size_t length : {65535u, 65536u, 70000u}) {
    const std::u16string text(length, u'q');
    const int index = list.AddFormat(u"%s", text);
    EXPECT_EQ(*list.GetLine(index), text);
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(TextLine, CopiesAreDeep) {
  TextLine a;
  a.Add(u"one");
  TextLine b = a;
  b.Lines[0] = u"changed";
  EXPECT_EQ(*a.GetLine(0), u"one");
  // Assigning a list to itself must not empty it first.
  a = a;
  EXPECT_EQ(a.Count(), 1);
}

TEST(TextLine, WriteLineAddsALineEndUnlessThereIsOne) {
  TempDir dir;
  TextLine list;
  list.Add(u"a");
  list.Add(u"b\r");
  list.Add(u"c\n");
  list.Add(u"");
  CTextFileWriter writer;
  ASSERT_TRUE(writer.Open(dir.u16("out.txt"), 0, TE_Ansi, NL_CRLF));
  EXPECT_FALSE(list.WriteLine(nullptr, 0));
  // Index 4 is one past the last line. The refused calls write nothing, as the file's content
  // shows at the end.
  EXPECT_FALSE(list.WriteLine(&writer, 4));
  EXPECT_FALSE(list.WriteLine(&writer, -1));
  for (int i = 0; i < list.Count(); ++i) EXPECT_TRUE(list.WriteLine(&writer, i));
  ASSERT_TRUE(writer.Close());
  // The CR of "b" and the LF of "c" each became one CR LF, with no second end added, and the empty
  // line is an end alone.
  EXPECT_EQ(testsupport::ReadText(dir / "out.txt"), "a\r\nb\r\nc\r\n\r\n");
}

TEST(TextLine, SaveAndLoadInEveryEncoding) {
  TextLine list;
  list.Add(u"first \u00e9\u20ac");
  list.Add(u"");
  list.Add(u"\u65e5\u672c \U0001F600");
  list.Add(u"last");
  for (TextEncoding encoding : {TE_Utf8, TE_Utf16LE, TE_Utf16BE, TE_Utf32LE, TE_Utf32BE}) {
    for (NewlineMode newline : {NL_CRLF, NL_LF, NL_CR}) {
      TempDir dir;
      ASSERT_TRUE(list.SaveToFile(dir.u16("list.txt"), 0, encoding, newline));
      TextLine back;
      // Must be gone after the load, or the comparison below would find one line too many.
      back.Add(u"stale");
      ASSERT_TRUE(back.LoadFromFile(dir.u16("list.txt"), 0, TE_Detect));
      EXPECT_EQ(back.Lines, list.Lines) << int(encoding) << " " << int(newline);
    }
  }
}

TEST(TextLine, LoadAndSaveResults) {
  TempDir dir;
  TextLine list;
  list.Add(u"kept");
  EXPECT_FALSE(list.LoadFromFile(dir.u16("missing.txt"), 0, TE_Detect));
  // The file could not be opened, so the old line is still there.
  EXPECT_EQ(list.Count(), 1);

  // An empty UTF-8 list is just the mark, and loads as no lines at all.
  TextLine empty;
  ASSERT_TRUE(empty.SaveToFile(dir.u16("empty.txt"), 0, TE_Utf8, NL_CRLF));
  EXPECT_EQ(ReadBytes(dir / "empty.txt"), HexBytes("EF BB BF"));
  EXPECT_TRUE(list.LoadFromFile(dir.u16("empty.txt"), 0, TE_Detect));
  EXPECT_EQ(list.Count(), 0);

  // Folders missing from the path aren't created.
  EXPECT_FALSE(list.SaveToFile(dir.u16("no/such/dir/x.txt"), 0, TE_Utf8, NL_CRLF));
  list.Add(std::u16string(100000, u'x'));
  // /dev/full can be opened but fails each write with "no space left", so the failure comes from
  // writing and not from opening.
  EXPECT_FALSE(list.SaveToFile(u"/dev/full", 0, TE_Utf8, NL_CRLF));
}

TEST(TextLine, LongLinesLoadInPieces) {
  TempDir dir;
  testsupport::WriteText(dir / "long.txt", std::string(70000, 'w') + "\nx");
  TextLine list;
  ASSERT_TRUE(list.LoadFromFile(dir.u16("long.txt"), 1252, TE_Detect));
  // 70000 characters come as 65535 and 4465, then "x" from the next line. The cut starts a new
  // entry without any line end in the file, so such a list has more entries than the file has
  // lines.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetLine(0)->size(), 65535u);
  EXPECT_EQ(*list.GetLine(1), std::u16string(70000 - 65535, u'w'));
  EXPECT_EQ(*list.GetLine(2), u"x");
}

}  // namespace
