/*
 * Writes exact bytes into a temporary folder, reads them through CTextFileReader and compares the
 * lines that come out. Tables of cases drive encoding detection, line ends and broken UTF-8, and
 * each row becomes a separately named test. Single tests then cover what needs control over the
 * calls: failed opens, small buffers, a file that changes while it is open, and repositioning.
 * Lines come back as UTF-16 with their line end reduced to one LF, and a line longer than the
 * buffer comes in several pieces that join back to the whole.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "baselib/text/CTextFileReader.h"
#include "baselib/text/CTextFileWriter.h"
#include "tests/baselib/text/TextFileTestHelpers.h"
#include "tests/common/TestSupport.h"

using testsupport::HexBytes;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::U8;
using testsupport::WriteBytes;
using texttest::ReadAll;
using texttest::Utf8Lines;

namespace {

struct DetectCase {
  const char* name;
  const char* hex;
  TextEncoding encoding;
  // Length of the mark in bytes, or 0 when the encoding was found from the content alone.
  int bomSize;
  // A last line without a line end has no LF here, and a file with nothing after its mark gives no
  // lines at all.
  std::vector<std::string> lines;  // UTF-8; ANSI read with code page 1252
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

// Longer marks win: FF FE 00 00 is UTF-32LE although it begins with the UTF-16LE mark. Without a
// mark, UTF-8 needs at least one complete multi-byte sequence and no invalid one. C3 A9 E9 74
// starts well, but 74 cannot continue E9, so the whole file is ANSI and even C3 A9 reads as two
// characters. EF BB is a cut sequence with no complete one before it, hence ANSI, while C3 A9 C3
// stays UTF-8.
const DetectCase kDetectCases[] = {
    {"empty", "", TE_Ansi, 0, {}},
    {"one_byte", "41", TE_Ansi, 0, {"A"}},
    {"utf16le_mark_only", "FF FE", TE_Utf16LE, 2, {}},
    {"utf16be_mark_only", "FE FF", TE_Utf16BE, 2, {}},
    {"utf16le_mark_and_odd_byte", "FF FE 00", TE_Utf16LE, 2, {}},
    {"two_bytes_of_utf8_mark", "EF BB", TE_Ansi, 0, {"\u00ef\u00bb"}},
    // The writer makes this file for an empty UTF-8 text: it must read back empty.
    {"utf8_mark_only", "EF BB BF", TE_Utf8, 3, {}},
    {"utf8_mark", "EF BB BF 41 0A 42", TE_Utf8, 3, {"A\n", "B"}},
    {"three_bytes_of_utf32be_mark", "00 00 FE", TE_Ansi, 0, {"\u00fe"}},
    {"utf32le_mark_only", "FF FE 00 00", TE_Utf32LE, 4, {}},
    {"utf32be_mark_only", "00 00 FE FF", TE_Utf32BE, 4, {}},
    {"utf32le_not_utf16", "FF FE 00 00 41 00 00 00", TE_Utf32LE, 4, {"A"}},
    {"utf32be", "00 00 FE FF 00 00 00 41", TE_Utf32BE, 4, {"A"}},
    {"utf16le", "FF FE 41 00 E9 00", TE_Utf16LE, 2, {"A\u00e9"}},
    {"utf16be", "FE FF 00 41 04 1F", TE_Utf16BE, 2, {"A\u041f"}},
    {"seven_bit_is_ansi", "61 62 63 0D 0A", TE_Ansi, 0, {"abc\n"}},
    {"two_byte_utf8", "43 61 66 C3 A9", TE_Utf8, 0, {"Caf\u00e9"}},
    {"three_byte_utf8", "E2 82 AC", TE_Utf8, 0, {"\u20ac"}},
    // One emoji must not turn a UTF-8 file into ANSI.
    {"four_byte_utf8", "F0 9F 98 80 0A C3 A9", TE_Utf8, 0, {"\U0001F600\n", "\u00e9"}},
    // Old files wrote each half of a pair as a 3-byte sequence.
    {"three_byte_surrogates", "ED A0 BD ED B8 80", TE_Utf8, 0, {"\U0001F600"}},
    {"latin1_text", "E9 74 E9", TE_Ansi, 0, {"\u00e9t\u00e9"}},
    {"valid_then_invalid", "C3 A9 E9 74", TE_Ansi, 0, {"\u00c3\u00a9\u00e9t"}},
    {"lone_continuation", "80", TE_Ansi, 0, {"\u20ac"}},
    {"five_byte_lead", "F8 88 80 80 80", TE_Ansi, 0, {"\u00f8\u02c6\u20ac\u20ac\u20ac"}},
    {"beyond_unicode", "F4 90 80 80", TE_Ansi, 0, {"\u00f4\u0090\u20ac\u20ac"}},
    // A sequence cut by the end of the file does not make the file ANSI.
    {"truncated_at_end", "C3 A9 C3", TE_Utf8, 0, {"\u00e9\ufffd"}},
};

class ReaderDetects : public ::testing::TestWithParam<DetectCase> {};

TEST_P(ReaderDetects, MarkOrContent) {
  const DetectCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "t.txt", HexBytes(c.hex));
  const auto result = ReadAll(dir / "t.txt", TE_Detect);
  // Stops here on failure, since the other fields mean nothing for a file that did not open.
  ASSERT_TRUE(result.opened);
  EXPECT_EQ(result.encoding, c.encoding);
  EXPECT_EQ(result.bomSize, c.bomSize);
  EXPECT_EQ(Utf8Lines(result.lines), c.lines);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which limits what a new row may be called.
INSTANTIATE_TEST_SUITE_P(Table, ReaderDetects, ::testing::ValuesIn(kDetectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CTextFileReader, ForcedEncodingReplacesDetection) {
  TempDir dir;
  WriteBytes(dir / "mark.txt", HexBytes("EF BB BF C3 A9"));
  // The mark still is skipped; the bytes after it are read in the forced encoding.
  auto result = ReadAll(dir / "mark.txt", TE_Ansi);
  EXPECT_EQ(result.encoding, TE_Ansi);
  // C3 A9 would be one character in UTF-8; code page 1252 makes two of it.
  EXPECT_EQ(Utf8Lines(result.lines), std::vector<std::string>{"\u00c3\u00a9"});

  WriteBytes(dir / "plain.txt", HexBytes("41 00 42 00"));
  result = ReadAll(dir / "plain.txt", TE_Utf16LE);
  // There is no mark to skip, so reading starts at the first byte and 41 must not be lost.
  EXPECT_EQ(result.bomSize, 0);
  EXPECT_EQ(Utf8Lines(result.lines), std::vector<std::string>{"AB"});

  WriteBytes(dir / "latin.txt", HexBytes("E9 74 E9"));
  result = ReadAll(dir / "latin.txt", TE_Utf8);
  // E9 announces a three-byte sequence. The 't' breaks the first one and is kept, the end of the
  // file cuts the second, and each leaves one U+FFFD.
  EXPECT_EQ(Utf8Lines(result.lines), std::vector<std::string>{"\ufffdt\ufffd"});

  result = ReadAll(dir / "latin.txt", TE_Ansi, 1251);
  EXPECT_EQ(Utf8Lines(result.lines), std::vector<std::string>{"\u0439t\u0439"});
}

// One reader goes through all the failures and must still open a good file afterwards.
TEST(CTextFileReader, OpenFailures) {
  TempDir dir;
  CTextFileReader reader;
  EXPECT_FALSE(reader.Open(dir.u16("missing.txt"), 1252, TE_Detect));
  EXPECT_FALSE(reader.Open(U16(dir.path().string()), 1252, TE_Detect));
  EXPECT_FALSE(reader.Open(u"", 1252, TE_Detect));
  WriteBytes(dir / "a.txt", HexBytes("41"));
  // The file exists by now, so the unknown encoding value is the one reason left to refuse.
  EXPECT_FALSE(reader.Open(dir.u16("a.txt"), 1252, static_cast<TextEncoding>(7)));
  EXPECT_FALSE(reader.IsOpen);

  char16_t buffer[8];
  EXPECT_EQ(reader.ReadLine(buffer, 8), -1);
  ASSERT_TRUE(reader.Open(dir.u16("a.txt"), 1252, TE_Detect));
  // Refused calls must not consume input: the file holds a single character, and the valid call
  // further down still has to get it. A buffer of 1 has room for the terminator alone.
  EXPECT_EQ(reader.ReadLine(nullptr, 8), -1);
  EXPECT_EQ(reader.ReadLine(buffer, 0), -1);
  EXPECT_EQ(reader.ReadLine(buffer, 1), -1);
  // The result counts the characters without the terminator.
  EXPECT_EQ(reader.ReadLine(buffer, 8), 1);
  EXPECT_EQ(std::u16string(buffer), u"A");
  EXPECT_EQ(reader.ReadLine(buffer, 8), -1);
  EXPECT_TRUE(reader.IsEOF());
  EXPECT_TRUE(reader.Close());
  EXPECT_FALSE(reader.IsOpen);
  EXPECT_EQ(reader.Mode, 1);
}

// A plain POSIX open of a pipe waits for the other end, so a reader or writer that opened it that
// way would hang this test instead of failing it.
TEST(CTextFileReader, NamedPipeNeverBlocks) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Without a writer the pipe opens for reading as an empty file ...
  const auto result = ReadAll(dir / "pipe", TE_Detect);
  EXPECT_TRUE(result.opened);
  EXPECT_TRUE(result.lines.empty());
  // ... and without a reader it refuses writing.
  CTextFileWriter writer;
  EXPECT_FALSE(writer.Open(dir.u16("pipe"), 0, TE_Utf8, NL_LF));
}

struct LineEndCase {
  const char* name;
  std::u16string text;
  // Compared as UTF-16 units, with any of the three line ends shown as LF.
  std::vector<std::u16string> lines;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

// CR LF is one line end, but LF CR is two, so "d\n\re" gives "d\n", "\n" and "e". NULs are dropped
// before line ends are matched, which is why CR NUL LF still counts as one. The texts with a NUL
// carry an explicit length because a plain literal would stop at the first NUL.
const LineEndCase kLineEndCases[] = {
    {"crlf", u"a\r\nb", {u"a\n", u"b"}},
    {"lf", u"a\nb\n", {u"a\n", u"b\n"}},
    {"cr", u"a\rb", {u"a\n", u"b"}},
    {"cr_cr_lf", u"a\r\r\nb", {u"a\n", u"\n", u"b"}},
    {"lf_cr", u"a\n\rb", {u"a\n", u"\n", u"b"}},
    {"cr_at_end", u"a\r", {u"a\n"}},
    {"blank_lines", u"\r\n\r\n", {u"\n", u"\n"}},
    {"mixed", u"a\rb\nc\r\nd\n\re", {u"a\n", u"b\n", u"c\n", u"d\n", u"\n", u"e"}},
    {"nul_between_cr_and_lf", std::u16string(u"a\r\0\nb", 5), {u"a\n", u"b"}},
    {"nul_inside_line", std::u16string(u"a\0b\0\nc", 6), {u"ab\n", u"c"}},
    {"nul_only", std::u16string(u"\0\0\0", 3), {}},
    {"nul_line", std::u16string(u"\0\nx", 3), {u"\n", u"x"}},
};

class ReaderLineEnds : public ::testing::TestWithParam<std::tuple<LineEndCase, TextEncoding>> {};

// The encoding is forced, so a failure here points at line splitting and not at detection. The 12
// texts in 6 encodings make 72 tests.
TEST_P(ReaderLineEnds, InEveryEncoding) {
  const auto& [c, encoding] = GetParam();
  TempDir dir;
  WriteBytes(dir / "t.txt", texttest::EncodeByHand(c.text, encoding));
  const auto result = ReadAll(dir / "t.txt", encoding);
  ASSERT_TRUE(result.opened);
  EXPECT_EQ(result.lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderLineEnds,
                         ::testing::Combine(::testing::ValuesIn(kLineEndCases),
                                            ::testing::Values(TE_Ansi, TE_Utf8, TE_Utf16LE, TE_Utf16BE,
                                                              TE_Utf32LE, TE_Utf32BE)),
                         [](const auto& info) {
                           // The case name repeats for each encoding, so the number is needed to
                           // keep test names unique.
                           return std::string(std::get<0>(info.param).name) + "_enc" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

struct BrokenUtf8Case {
  const char* name;
  // The mark settles the encoding; without it, bytes such as a lone 80 would make the file ANSI
  // and the case would test nothing of UTF-8.
  const char* hex;  // after the mark
  std::vector<std::string> lines;
};

void PrintTo(const BrokenUtf8Case& c, std::ostream* os) { *os << c.name; }

// One broken sequence gives one U+FFFD, however many bytes it had: F0 9F 98 at the end gives one,
// and so does F4 90 80 80. After a CR the reader has to look at the next character for an LF, and
// an emoji found there must come out as both halves. The last literal is split because "\xBDA"
// would be read as one longer escape.
const BrokenUtf8Case kBrokenUtf8Cases[] = {
    // A byte that breaks a sequence is read again, so the line end survives.
    {"lead_before_lf", "41 C3 0A 42", {"A\ufffd\n", "B"}},
    {"lead_before_cr_lf", "E2 82 0D 0A 42", {"\ufffd\n", "B"}},
    {"lead_before_ascii", "E2 41", {"\ufffdA"}},
    {"lead_before_lead", "C3 C3 A9", {"\ufffd\u00e9"}},
    {"lone_continuation", "80 41", {"\ufffdA"}},
    {"truncated_at_end", "41 F0 9F 98", {"A\ufffd"}},
    {"beyond_unicode", "F4 90 80 80 41", {"\ufffdA"}},
    {"four_byte_pair_after_cr", "41 0D F0 9F 98 80", {"A\n", "\U0001F600"}},
    {"lone_surrogate_3_byte", "ED A0 BD 41", {"\xED\xA0\xBD" "A"}},
};

class ReaderBrokenUtf8 : public ::testing::TestWithParam<BrokenUtf8Case> {};

TEST_P(ReaderBrokenUtf8, NeitherEndsLineNorFile) {
  const auto& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "t.txt", HexBytes(std::string("EF BB BF ") + c.hex));
  const auto result = ReadAll(dir / "t.txt", TE_Detect);
  ASSERT_EQ(result.encoding, TE_Utf8);
  std::vector<std::string> got;
  for (const auto& line : result.lines) {
    // A lone surrogate has no UTF-8 form for the comparison; show it as its 3 bytes.
    std::string shown;
    for (size_t i = 0; i < line.size(); ++i) {
      const char16_t ch = line[i];
      // A complete pair is converted as one character, and i++ steps over its second half.
      if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF) {
        shown += U8(line.substr(i++, 2));
      } else if (ch >= 0xD800 && ch <= 0xDFFF) {
        // For D83D: E0 | D = ED, then 80 | 20 = A0, then 80 | 3D = BD, as the table has it.
        shown += static_cast<char>(0xE0 | (ch >> 12));
        shown += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        shown += static_cast<char>(0x80 | (ch & 0x3F));
      } else {
        shown += U8(std::u16string(1, ch));
      }
    }
    got.push_back(shown);
  }
  EXPECT_EQ(got, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderBrokenUtf8, ::testing::ValuesIn(kBrokenUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// 0001F600 lies above FFFF and becomes two UTF-16 units. 00110000 is past the last code point,
// 10FFFF, and becomes U+FFFD without disturbing the 41 after it.
TEST(CTextFileReader, Utf32BeyondTheBmpReadsAsPairs) {
  TempDir dir;
  WriteBytes(dir / "t.txt", HexBytes("FF FE 00 00  00 F6 01 00  0A 00 00 00  00 00 11 00  41 00 00 00"));
  const auto result = ReadAll(dir / "t.txt", TE_Detect);
  EXPECT_EQ(Utf8Lines(result.lines), (std::vector<std::string>{"\U0001F600\n", "\ufffdA"}));
}

TEST(CTextFileReader, LongUtf16LineComesInPieces) {
  const int max = 128;
  TempDir dir;
  const std::u16string text(max + 100, u'x');
  WriteBytes(dir / "t.txt", texttest::EncodeByHand(text, TE_Utf16LE));
  CTextFileReader reader;
  ASSERT_TRUE(reader.Open(dir.u16("t.txt"), 0, TE_Detect));
  std::vector<char16_t> buffer(max);
  // One place of the 128 goes to the terminator, leaving 228 - 127 = 101 units for the next call.
  EXPECT_EQ(reader.ReadLine(buffer.data(), max), max - 1);
  EXPECT_EQ(reader.ReadLine(buffer.data(), max), 101);
  // Building the string up to the terminator also shows that no units of the longer first piece
  // trail behind.
  EXPECT_EQ(std::u16string(buffer.data()), std::u16string(101, u'x'));
  EXPECT_EQ(reader.ReadLine(buffer.data(), max), -1);
}

// The emoji has no ANSI form, so ANSI is left out of the loop.
TEST(CTextFileReader, LongLinesInEveryEncodingJoinBack) {
  std::u16string text;
  for (int i = 0; i < 300; ++i) text += u"ab\U0001F600c";
  text += u"\r\nend";
  for (TextEncoding encoding : {TE_Utf8, TE_Utf16LE, TE_Utf16BE, TE_Utf32LE, TE_Utf32BE}) {
    TempDir dir;
    WriteBytes(dir / "t.txt", texttest::EncodeByHand(text, encoding));
    // With room for 2, each call returns a single unit, so every pair is cut in half and its
    // second half must wait for the next call. The other sizes move the cut to other places.
    for (int max : {2, 3, 7, 64}) {
      const auto result = ReadAll(dir / "t.txt", TE_Detect, 0, max);
      for (const auto& piece : result.lines) EXPECT_LE(static_cast<int>(piece.size()), max - 1);
      std::u16string joined;
      for (const auto& piece : result.lines) joined += piece;
      // The five units "\r\nend" come back as four, because CR LF turns into LF.
      EXPECT_EQ(joined, text.substr(0, text.size() - 5) + u"\nend") << "encoding " << int(encoding) << " max " << max;
    }
  }
}

TEST(CTextFileReader, LongAnsiLineComesInPieces) {
  TempDir dir;
  std::string line(200000, 'a');
  // E9 followed by 'a' is invalid UTF-8, so detection must settle on ANSI.
  for (size_t i = 0; i < line.size(); i += 7) line[i] = '\xE9';
  testsupport::WriteText(dir / "t.txt", line + "\r\nshort");
  const auto result = ReadAll(dir / "t.txt", TE_Detect);
  ASSERT_EQ(result.encoding, TE_Ansi);
  ASSERT_EQ(result.lines.size(), 5u);  // 65535 * 3 = 196605, then the rest with the LF
  for (const auto& piece : result.lines) EXPECT_LE(piece.size(), 65535u);
  std::u16string expected;
  for (char c : line) expected += c == 'a' ? u'a' : u'\u00e9';
  // The fourth piece holds the remaining 3395 characters and the LF.
  EXPECT_EQ(result.lines[0] + result.lines[1] + result.lines[2] + result.lines[3], expected + u"\n");
  EXPECT_EQ(result.lines[4], u"short");

  const auto small = ReadAll(dir / "t.txt", TE_Ansi, 1252, 10);
  // The long line with its LF has 200001 characters; divided by 9 and rounded up, that is 22223
  // pieces.
  EXPECT_EQ(small.lines.size(), (200001u + 8) / 9 + 1);  // 9 characters a piece, then "short"
  EXPECT_EQ(small.lines.back(), u"short");
}

TEST(CTextFileReader, AnsiFileThatGrewAfterOpenNeverOverrunsTheLineBuffer) {
  TempDir dir;
  testsupport::WriteText(dir / "t.txt", "ab\ncd\n");
  CTextFileReader reader;
  ASSERT_TRUE(reader.Open(dir.u16("t.txt"), 1252, TE_Detect));
  ASSERT_EQ(reader.Encoding, TE_Ansi);
  // Taken from the short content; the pieces below must keep to it although the new line has 1000
  // characters.
  EXPECT_EQ(reader.MaxLineBytes, 5);
  {
    // The same file, rewritten in place with a far longer line.
    std::ofstream out(dir / "t.txt", std::ios::binary | std::ios::in | std::ios::out);
    // Opening with both in and out keeps the old file instead of truncating it, and the end of the
    // block flushes the bytes before the reader goes on.
    out << std::string(1000, 'z') << "\nok";
  }
  std::u16string piece, joined;
  int pieces = 0;
  while (reader.ReadLine(piece)) {
    EXPECT_LE(piece.size(), 5u);
    joined += piece;
    ++pieces;
  }
  EXPECT_EQ(joined, std::u16string(1000, u'z') + u"\nok");
  // 1000 divides evenly by 5, so the LF finds no room in the last piece of z's and comes alone.
  EXPECT_EQ(pieces, 200 + 1 + 1);  // the z's five at a time, the LF, "ok"
}

TEST(CTextFileReader, RewindGoesBackToJustAfterTheMark) {
  TempDir dir;
  WriteBytes(dir / "t.txt", texttest::EncodeByHand(u"\U0001F600x\nsecond", TE_Utf8));
  CTextFileReader reader;
  ASSERT_TRUE(reader.Open(dir.u16("t.txt"), 0, TE_Detect));
  std::u16string line;
  ASSERT_TRUE(reader.ReadLine(line, 2));  // the first half of the pair only
  EXPECT_EQ(line, u"\xD83D");
  reader.Rewind();
  EXPECT_EQ(reader.Tell(), 3);
  // The low half was still pending when Rewind was called. If it were kept, this line would begin
  // with a stray DE00.
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, u"\U0001F600x\n");
  // Six bytes back from the end is the start of "second".
  EXPECT_TRUE(reader.Seek(-6, 2));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, u"second");
}

}  // namespace
