/*
 * Writes UTF-16 text through CTextFileWriter and compares the resulting file byte for byte with
 * hand-made expectations. Most tests go through WritePieces, which makes one Write call per piece,
 * so a CR LF or a surrogate pair can be split between two calls and the state kept between them is
 * tested too. Several results are also read back with the reader, so both classes must agree on
 * marks, pairs and line pieces. The last tests cover appending and failures, which show up as
 * return values.
 */
#include <gtest/gtest.h>

#include "baselib/text/CTextFileReader.h"
#include "baselib/text/CTextFileWriter.h"
#include "tests/baselib/text/TextFileTestHelpers.h"
#include "tests/common/TestSupport.h"

using testsupport::HexBytes;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::WriteBytes;

namespace {

// The order matters: the list of marks in the first test is matched to it by index.
constexpr TextEncoding kAllEncodings[] = {TE_Ansi, TE_Utf8, TE_Utf16LE, TE_Utf16BE, TE_Utf32LE, TE_Utf32BE};

// Writes the pieces, each with one Write, and returns the file's bytes.
std::vector<uint8_t> WritePieces(const TempDir& dir, const std::vector<std::u16string>& pieces, TextEncoding encoding,
                                 NewlineMode newline, std::vector<int>* counts = nullptr, int codePage = 1252) {
  CTextFileWriter writer;
  // ASSERT_TRUE would not compile here, as it can be used only in functions that return void.
  EXPECT_TRUE(writer.Open(dir.u16("out.txt"), codePage, encoding, newline));
  for (const auto& piece : pieces) {
    const int n = writer.Write(piece);
    if (counts) counts->push_back(n);
  }
  // Close has to come before the bytes are read, because a high surrogate at the end of the last
  // piece is written only then.
  EXPECT_TRUE(writer.Close());
  return ReadBytes(dir / "out.txt");
}

TEST(CTextFileWriter, MarksOfEveryEncoding) {
  const char* kMarks[] = {"", "EF BB BF", "FF FE", "FE FF", "FF FE 00 00", "00 00 FE FF"};
  for (size_t i = 0; i < std::size(kAllEncodings); ++i) {
    TempDir dir;
    CTextFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.u16("out.txt"), 1252, kAllEncodings[i], NL_CRLF));
    // Size counts the mark as soon as the file is open, before any Write.
    EXPECT_EQ(writer.Size, static_cast<int64_t>(HexBytes(kMarks[i]).size()));
    EXPECT_EQ(writer.BomSize, writer.Size);
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadBytes(dir / "out.txt"), HexBytes(kMarks[i]));
    // An empty text reads back empty in its own encoding, mark or not.
    const auto back = texttest::ReadAll(dir / "out.txt", TE_Detect);
    EXPECT_TRUE(back.lines.empty()) << "encoding " << int(kAllEncodings[i]);
  }
}

struct NewlineCase {
  const char* name;
  std::vector<std::u16string> pieces;
  NewlineMode mode;
  // Plain ASCII here; the test encodes it and adds the mark for each encoding.
  std::string bytes;
  // One result per Write, in UTF-16 units after newline conversion and not in bytes, so the same
  // numbers hold for all encodings.
  std::vector<int> counts;
};

void PrintTo(const NewlineCase& c, std::ostream* os) { *os << c.name; }

// A CR is written as a newline at once, and an LF that opens the next Write is then swallowed:
// "a\r" gives a, CR, LF = 3 and "\nb" just 1. An empty Write in between does not clear that
// memory, but another CR starts a new newline. In the mixed case, five letters and five CR LF make
// 15. A NUL ends its own Write, not the file.
const NewlineCase kNewlineCases[] = {
    {"lf_to_cr", {u"x\ny"}, NL_CR, "x\ry", {3}},
    {"lf_to_crlf_counts_two", {u"x\ny"}, NL_CRLF, "x\r\ny", {4}},
    {"crlf_to_lf", {u"x\r\ny"}, NL_LF, "x\ny", {3}},
    {"lone_cr_to_lf", {u"x\ry"}, NL_LF, "x\ny", {3}},
    {"mixed_to_crlf", {u"a\r\nb\rc\nd\n\re"}, NL_CRLF, "a\r\nb\r\nc\r\nd\r\n\r\ne", {15}},
    {"other_mode_is_crlf", {u"a\nb"}, static_cast<NewlineMode>(0), "a\r\nb", {4}},
    {"cr_lf_split_across_writes", {u"a\r", u"\nb"}, NL_CRLF, "a\r\nb", {3, 1}},
    {"cr_lf_split_to_lf", {u"a\r", u"\nb"}, NL_LF, "a\nb", {2, 1}},
    {"cr_then_empty_then_lf", {u"a\r", u"", u"\nb"}, NL_CR, "a\rb", {2, 0, 1}},
    {"cr_then_crlf_is_two", {u"a\r", u"\r\nb"}, NL_LF, "a\n\nb", {2, 2}},
    {"lf_then_lf_is_two", {u"a\n", u"\nb"}, NL_LF, "a\n\nb", {2, 2}},
    {"lone_lf_after_cr", {u"\r", u"\n"}, NL_CRLF, "\r\n", {2, 0}},
    {"nul_ends_text", {std::u16string(u"ab\0cd", 5), u"e"}, NL_LF, "abe", {2, 1}},
};

class WriterNewlines : public ::testing::TestWithParam<std::tuple<NewlineCase, TextEncoding>> {};

TEST_P(WriterNewlines, InEveryEncoding) {
  const auto& [c, encoding] = GetParam();
  TempDir dir;
  std::vector<int> counts;
  const auto bytes = WritePieces(dir, c.pieces, encoding, c.mode, &counts);
  // The expected bytes include the mark, so the whole file is compared.
  EXPECT_EQ(bytes, texttest::EncodeByHand(U16(c.bytes), encoding));
  EXPECT_EQ(counts, c.counts);
}

INSTANTIATE_TEST_SUITE_P(Table, WriterNewlines,
                         ::testing::Combine(::testing::ValuesIn(kNewlineCases), ::testing::ValuesIn(kAllEncodings)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_enc" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

struct PairCase {
  const char* name;
  std::vector<std::u16string> pieces;
  TextEncoding encoding;
  const char* hex;  // without the mark
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

// For UTF-8 and UTF-32 a high surrogate must wait for the next unit, even across Writes. D83D DE00
// gives 10000 + 3D * 400 + 200 = 1F600 in hex. If no low half follows, it goes out alone as three
// UTF-8 bytes, ahead of the newline in the case that has one. UTF-16 needs no joining.
const PairCase kPairCases[] = {
    {"utf8_pair_is_four_bytes", {u"\U0001F600"}, TE_Utf8, "F0 9F 98 80"},
    {"utf8_pair_split_across_writes", {u"a\xD83D", u"\xDE00z"}, TE_Utf8, "61 F0 9F 98 80 7A"},
    {"utf8_lone_high_at_close", {u"a\xD83D"}, TE_Utf8, "61 ED A0 BD"},
    {"utf8_lone_low", {u"\xDE00"}, TE_Utf8, "ED B8 80"},
    {"utf8_high_then_newline", {u"\xD83D", u"\n"}, TE_Utf8, "ED A0 BD 0A"},
    {"utf32_pair_is_one_unit", {u"\U0001F600"}, TE_Utf32BE, "00 01 F6 00"},
    {"utf32_pair_split_across_writes", {u"\xD83D", u"\xDE00"}, TE_Utf32LE, "00 F6 01 00"},
    {"utf16_units_as_they_are", {u"\xD83D", u"\xDE00"}, TE_Utf16LE, "3D D8 00 DE"},
};

class WriterPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(WriterPairs, AreOneCharacter) {
  const auto& c = GetParam();
  TempDir dir;
  auto bytes = WritePieces(dir, c.pieces, c.encoding, NL_LF);
  const size_t mark = CTextFile::MarkBytes(c.encoding).size();
  // Guards the iterator below, which would run past the end of a file shorter than its mark.
  ASSERT_GE(bytes.size(), mark);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(mark), bytes.end()), HexBytes(c.hex));
  // Whatever was written reads back as the units that were handed over.
  std::u16string all;
  for (const auto& piece : c.pieces) all += piece;
  EXPECT_EQ(texttest::Join(texttest::ReadAll(dir / "out.txt", c.encoding).lines), testsupport::U8(all));
}

INSTANTIATE_TEST_SUITE_P(Table, WriterPairs, ::testing::ValuesIn(kPairCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CTextFileWriter, AnsiConvertsWithTheCodePage) {
  TempDir dir;
  // Code page 1252 has no U+041F, so it becomes 3F, a question mark.
  EXPECT_EQ(WritePieces(dir, {u"Caf\u00e9 \u20ac \u041f"}, TE_Ansi, NL_LF), HexBytes("43 61 66 E9 20 80 20 3F"));
  // The same file name is used again, so Open must discard the eight bytes written before.
  EXPECT_EQ(WritePieces(dir, {u"\u041f\u0440\u0438"}, TE_Ansi, NL_LF, nullptr, 1251), HexBytes("CF F0 E8"));
}

TEST(CTextFileWriter, LongAnsiLineIsWrittenWhole) {
  TempDir dir;
  std::u16string line;
  // 70000 is more than the 65535 characters the reader hands out at once. Index 0 is the accented
  // letter and index 69999 an 'a', which the checks of both ends rely on.
  for (int i = 0; i < 70000; ++i) line += i % 5 ? u'a' : u'\u00e9';
  std::vector<int> counts;
  const auto bytes = WritePieces(dir, {line, u"\n"}, TE_Ansi, NL_CRLF, &counts);
  EXPECT_EQ(counts, (std::vector<int>{70000, 2}));
  ASSERT_EQ(bytes.size(), 70002u);
  EXPECT_EQ(bytes[0], 0xE9);
  EXPECT_EQ(bytes[69999], 'a');
  const auto back = texttest::ReadAll(dir / "out.txt", TE_Ansi, 1252, 80000);
  // 65535 characters come first, then 4465 and the LF, although the buffer of 80000 could hold the
  // line whole.
  EXPECT_EQ(back.lines.size(), 2u);  // the reader hands out ANSI lines in pieces of its buffer
  EXPECT_EQ(texttest::Join(back.lines), testsupport::U8(line + u"\n"));
}

TEST(CTextFileWriter, AppendKeepsTheContentAndWritesNoMark) {
  TempDir dir;
  WriteBytes(dir / "out.txt", HexBytes("FF FE 61 00"));
  CTextFileWriter writer;
  ASSERT_TRUE(writer.OpenEx(dir.u16("out.txt"), 0, TE_Utf16LE, NL_LF, true));
  // The existing content and its mark count towards Size; two more units of two bytes bring it to
  // 8.
  EXPECT_EQ(writer.Size, 4);
  EXPECT_EQ(writer.Write(u"b\n"), 2);
  EXPECT_EQ(writer.Size, 8);
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(ReadBytes(dir / "out.txt"), HexBytes("FF FE 61 00 62 00 0A 00"));
}

TEST(CTextFileWriter, FailuresAreResults) {
  TempDir dir;
  CTextFileWriter writer;
  EXPECT_EQ(writer.Write(u"x"), -1);
  EXPECT_FALSE(writer.Open(dir.u16("no/such/folder/out.txt"), 0, TE_Utf8, NL_LF));
  EXPECT_FALSE(writer.Open(U16(dir.path().string()), 0, TE_Utf8, NL_LF));
  // Detection needs content to look at, so a writer must be given a definite encoding.
  EXPECT_FALSE(writer.Open(dir.u16("out.txt"), 0, TE_Detect, NL_LF));
  EXPECT_FALSE(writer.Open(dir.u16("out.txt"), 0, static_cast<TextEncoding>(9), NL_LF));
  // Closing a writer that has no open file counts as success.
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(writer.Mode, 2);

  // A full disk: the bytes never reach the file, and Close says so.
  ASSERT_TRUE(writer.Open(u"/dev/full", 0, TE_Utf16LE, NL_LF));
  const std::u16string block(100000, u'x');
  // The error may show in Write or, if the bytes were still buffered, in Close; either will do.
  bool failed = writer.Write(block) < 0;
  // Close stands on the left of || so that it runs even when Write has already failed.
  failed = !writer.Close() || failed;
  EXPECT_TRUE(failed);
}

}  // namespace
