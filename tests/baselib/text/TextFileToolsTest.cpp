// Text files against tools we did not write: uconv and iconv make the fixtures that the
// reader must read, and decode everything the writer writes.
#include <gtest/gtest.h>

#include "baselib/text/CTextFileWriter.h"
#include "tests/baselib/text/TextFileTestHelpers.h"
#include "tests/common/TestSupport.h"

using testsupport::Run;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::U8;

namespace {

// Every kind of line end, characters from several scripts, and two outside the BMP.
const std::string kUnicodeSample =
    "Caf\u00e9 d\u00e9j\u00e0 vu \u2013 \u20ac5\n\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440!\r\n"
    "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\rEmoji \U0001F600 and \U0001D11E end\n\nlast line";

// codePage goes to our reader and writer and into uconv's "windows-" name, iconvName to iconv. The
// text is UTF-8 and must fit the code page, or the conversion fails.
struct CodePageSample {
  int codePage;
  const char* iconvName;
  std::string text;
};

const CodePageSample kCodePageSamples[] = {
    {1252, "CP1252", "Caf\u00e9 d\u00e9j\u00e0 vu \u2013 \u20ac5 \u2018quoted\u2019\n\u0153uvre na\u00efve\r\n\u00c5ngstr\u00f6m"},
    {1251, "CP1251", "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440!\n\u0401\u0436\u0438\u043a\r\n\u21165"},
    // 表 has 0x5C as its second byte; the half-width katakana are single bytes.
    {932, "CP932", "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\n\uff76\uff80\uff76\uff85 \u3072\u3089\u304c\u306a\r\n\u8868\u793a"},
};

// The sample's lines as the reader returns them: every line end becomes one LF.
std::vector<std::u16string> ExpectedLines(const std::string& sample) {
  std::vector<std::u16string> lines;
  std::u16string text = U16(sample), line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      // CR LF is one line end, while a CR or an LF alone is one each: "a\r\n\nb" gives "a\n", "\n"
      // and "b".
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.push_back(line + u"\n");
      line.clear();
    } else {
      line += text[i];
    }
  }
  // A last line without an end is kept without an LF, and a sample that ends in a line end gets no
  // empty line after it.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// What a file should hold once each line end of the sample has been turned into lineEnd. It can
// work on the UTF-8 bytes directly, since 0D and 0A never occur inside a multi-byte character.
std::string WithLineEnd(const std::string& sample, const std::string& lineEnd) {
  std::string out;
  for (size_t i = 0; i < sample.size(); ++i) {
    if (sample[i] == '\r' || sample[i] == '\n') {
      if (sample[i] == '\r' && i + 1 < sample.size() && sample[i + 1] == '\n') ++i;
      out += lineEnd;
    } else {
      out += sample[i];
    }
  }
  return out;
}

// Returns void because ASSERT_EQ needs that. A failure ends only this function, and the calling
// test runs on.
void Convert(const std::string& tool, const std::string& args, const testsupport::fs::path& in,
             const testsupport::fs::path& out) {
  const auto result = Run(tool + " " + args + " " + ShellQuote(in.string()) + " > " + ShellQuote(out.string()), true);
  ASSERT_EQ(result.exitCode, 0) << result.output;
}

// `forced` is what the reader is told and `expected` what it must report. UTF-16 and UTF-32
// without a mark are given their encoding; the other rows leave it to TE_Detect.
struct FixtureCase {
  const char* name;
  const char* uconvArgs;  // empty: the UTF-8 sample as it stands
  TextEncoding forced;
  TextEncoding expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FixtureCase. Failures then show the row's name and not the raw bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

const FixtureCase kFixtureCases[] = {
    {"utf8_without_mark", "", TE_Detect, TE_Utf8},
    {"utf8_with_mark", "-f UTF-8 -t UTF-8 --add-signature", TE_Detect, TE_Utf8},
    {"utf16le_with_mark", "-f UTF-8 -t UTF-16LE --add-signature", TE_Detect, TE_Utf16LE},
    {"utf16be_with_mark", "-f UTF-8 -t UTF-16BE --add-signature", TE_Detect, TE_Utf16BE},
    {"utf32le_with_mark", "-f UTF-8 -t UTF-32LE --add-signature", TE_Detect, TE_Utf32LE},
    {"utf32be_with_mark", "-f UTF-8 -t UTF-32BE --add-signature", TE_Detect, TE_Utf32BE},
    {"utf16le_without_mark", "-f UTF-8 -t UTF-16LE", TE_Utf16LE, TE_Utf16LE},
    {"utf32be_without_mark", "-f UTF-8 -t UTF-32BE", TE_Utf32BE, TE_Utf32BE},
};

class ReaderReadsToolFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ReaderReadsToolFixtures, Unicode) {
  REQUIRE_TOOL("uconv");
  const auto& c = GetParam();
  TempDir dir;
  testsupport::WriteText(dir / "sample.txt", kUnicodeSample);
  auto file = dir / "sample.txt";
  // With no arguments the sample file is read directly, without a run of uconv.
  if (*c.uconvArgs) {
    file = dir / "converted.txt";
    Convert("uconv", c.uconvArgs, dir / "sample.txt", file);
  }
  const auto result = texttest::ReadAll(file, c.forced);
  ASSERT_TRUE(result.opened);
  EXPECT_EQ(result.encoding, c.expected);
  EXPECT_EQ(result.lines, ExpectedLines(kUnicodeSample));
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderReadsToolFixtures, ::testing::ValuesIn(kFixtureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST beside the parameterised ones: its full name has no "Table/" prefix, which matters
// when filtering.
TEST(ReaderReadsToolFixtures, CodePages) {
  REQUIRE_TOOL("uconv");
  for (const auto& sample : kCodePageSamples) {
    TempDir dir;
    testsupport::WriteText(dir / "sample.txt", sample.text);
    Convert("uconv", std::string("-f UTF-8 -t windows-") + std::to_string(sample.codePage), dir / "sample.txt",
            dir / "ansi.txt");
    Convert("iconv", std::string("-f UTF-8 -t ") + sample.iconvName, dir / "sample.txt", dir / "ansi-iconv.txt");
    // The two tools must agree on the bytes first, so that a difference between their code page
    // tables isn't blamed on the reader.
    EXPECT_EQ(testsupport::ReadBytes(dir / "ansi.txt"), testsupport::ReadBytes(dir / "ansi-iconv.txt"));
    const auto result = texttest::ReadAll(dir / "ansi.txt", TE_Detect, sample.codePage);
    // These bytes have no mark and aren't valid UTF-8, which leaves TE_Ansi: in the 1252 sample,
    // E9 is followed by a space where UTF-8 needs a continuation byte.
    EXPECT_EQ(result.encoding, TE_Ansi) << sample.codePage;
    EXPECT_EQ(result.lines, ExpectedLines(sample.text)) << sample.codePage;
  }
}

// Writes the text whole and, into a second file, in small pieces (which splits CR LF
// pairs and surrogate pairs across Writes): both files must hold the same bytes.
std::vector<uint8_t> WriteSample(const TempDir& dir, const std::string& sample, TextEncoding encoding,
                                 NewlineMode newline, int codePage) {
  const std::u16string text = U16(sample);
  CTextFileWriter whole, pieces;
  EXPECT_TRUE(whole.Open(dir.u16("whole.txt"), codePage, encoding, newline));
  EXPECT_TRUE(pieces.Open(dir.u16("pieces.txt"), codePage, encoding, newline));
  EXPECT_GT(whole.Write(text), 0);
  // Pieces of three UTF-16 units. In the Unicode sample the halves of U+1F600 are units 47 and 48,
  // and in the 1252 sample CR LF is units 38 and 39, so both pairs fall on a boundary. A piece may
  // return 0; only a negative result is a failure.
  for (size_t i = 0; i < text.size(); i += 3) EXPECT_GE(pieces.Write(std::u16string_view(text).substr(i, 3)), 0);
  // Both writers are closed before the files are read, so that no bytes are still held back when
  // they are compared.
  EXPECT_TRUE(whole.Close());
  EXPECT_TRUE(pieces.Close());
  const auto bytes = testsupport::ReadBytes(dir / "whole.txt");
  EXPECT_EQ(bytes, testsupport::ReadBytes(dir / "pieces.txt")) << "encoding " << int(encoding) << " newline " << int(newline);
  return bytes;
}

// Checks the mark and decodes the rest with iconv.
void ExpectIconvDecodes(const TempDir& dir, const std::vector<uint8_t>& bytes, TextEncoding encoding,
                        const std::string& iconvName, const std::string& expected) {
  const std::string_view mark = CTextFile::MarkBytes(encoding);
  ASSERT_GE(bytes.size(), mark.size());
  // The cast matters where char is signed: 0xEF would be -17 there and never equal 239. The size
  // check before it keeps the comparison within bytes.
  ASSERT_TRUE(std::equal(mark.begin(), mark.end(), bytes.begin(), [](char a, uint8_t b) { return uint8_t(a) == b; }));
  // The mark is cut off because iconv, when told the byte order, would keep it as a U+FEFF
  // character and the text would differ. An empty mark leaves the whole file as the body.
  testsupport::WriteBytes(dir / "body.bin", std::vector<uint8_t>(bytes.begin() + static_cast<long>(mark.size()), bytes.end()));
  const auto result = Run("iconv -f " + iconvName + " -t UTF-8 " + ShellQuote((dir / "body.bin").string()));
  ASSERT_EQ(result.exitCode, 0) << iconvName;
  EXPECT_EQ(result.output, expected) << iconvName;
}

// Runs parallel to kLineEnds: index n must mean the same line end in both, as the tests use one n
// for the writer's mode and the expected text.
constexpr NewlineMode kNewlines[] = {NL_CRLF, NL_LF, NL_CR};
const char* const kLineEnds[] = {"\r\n", "\n", "\r"};

TEST(WriterOutputDecodesWithIconv, UnicodeEncodings) {
  REQUIRE_TOOL("iconv");
  const std::pair<TextEncoding, const char*> encodings[] = {
      {TE_Utf8, "UTF-8"}, {TE_Utf16LE, "UTF-16LE"}, {TE_Utf16BE, "UTF-16BE"}, {TE_Utf32LE, "UTF-32LE"}, {TE_Utf32BE, "UTF-32BE"}};
  for (const auto& [encoding, name] : encodings) {
    for (size_t n = 0; n < std::size(kNewlines); ++n) {
      // A new folder for each combination, as WriteSample uses the same two file names each time.
      TempDir dir;
      const auto bytes = WriteSample(dir, kUnicodeSample, encoding, kNewlines[n], 0);
      ExpectIconvDecodes(dir, bytes, encoding, name, WithLineEnd(kUnicodeSample, kLineEnds[n]));
      // And our reader takes it back.
      EXPECT_EQ(texttest::ReadAll(dir / "whole.txt", TE_Detect).lines, ExpectedLines(kUnicodeSample));
    }
  }
}

TEST(WriterOutputDecodesWithIconv, CodePages) {
  REQUIRE_TOOL("iconv");
  for (const auto& sample : kCodePageSamples) {
    for (size_t n = 0; n < std::size(kNewlines); ++n) {
      TempDir dir;
      const auto bytes = WriteSample(dir, sample.text, TE_Ansi, kNewlines[n], sample.codePage);
      ExpectIconvDecodes(dir, bytes, TE_Ansi, sample.iconvName, WithLineEnd(sample.text, kLineEnds[n]));
      // The reader turns each kind of line end into LF, so the same expected lines serve for all
      // three newline modes. The encoding is forced here; CodePages of the reader tests covers its
      // detection.
      EXPECT_EQ(texttest::ReadAll(dir / "whole.txt", TE_Ansi, sample.codePage).lines, ExpectedLines(sample.text));
    }
  }
}

}  // namespace
