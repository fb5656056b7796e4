/*
 * Checks a list of log lines that carry a level and a value: adding them, the file they are saved
 * as, and how files of many shapes are read back. Entries flattens a log into LogEntry values, so
 * that text, level and value are compared together. LoadText puts a string into a file and loads
 * it, which lets each ParseCase row state a file and the entries it must give. In the file a
 * header line comes first, then each entry as level|value|text.
 */
#include <gtest/gtest.h>

#include "baselib/text/CTextFileWriter.h"
#include "baselib/text/TextLineLog.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using testsupport::U16;

namespace {

struct LogEntry {
  std::u16string text;
  LogLevel level;
  int value;
  bool operator==(const LogEntry&) const = default;
};

// GetLine's pointer is used without a null check, which holds because i stays below Count().
std::vector<LogEntry> Entries(const TextLineLog& log) {
  std::vector<LogEntry> out;
  for (int i = 0; i < log.Count(); ++i) out.push_back({*log.GetLine(i), log.GetLevel(i), log.GetValue(i)});
  return out;
}

void PrintTo(const LogEntry& e, std::ostream* os) {
  *os << "{\"" << testsupport::U8(e.text) << "\", " << int(e.level) << ", " << e.value << "}";
}

// Uses EXPECT because ASSERT can't return from a function with a value; after a failed load the
// caller still gets a log to compare.
TextLineLog LoadText(const TempDir& dir, const std::string& content) {
  testsupport::WriteText(dir / "log.txt", content);
  TextLineLog log;
  EXPECT_TRUE(log.LoadFromFile(dir.u16("log.txt"), 1252, TE_Detect));
  return log;
}

TEST(TextLineLog, AddsCarryLevelAndValue) {
  TextLineLog log;
  EXPECT_EQ(log.Add(u"plain"), 0);
  EXPECT_EQ(log.AddMessage(u"warn", LOG_Warning, 14), 1);
  EXPECT_EQ(log.AddFormatMessage(LOG_Error, 3, u"Line %d: %s", 3, u"bad"), 2);
  EXPECT_EQ(log.AddFormat(u"%d", 5), 3);
  EXPECT_EQ(Entries(log), (std::vector<LogEntry>{
                              {u"plain", LOG_Other, -1}, {u"warn", LOG_Warning, 14}, {u"Line 3: bad", LOG_Error, 3}, {u"5", LOG_Other, -1}}));
  // With four entries, 4 is the first index past the end. Outside the range the getters give
  // LOG_Other and -1, the same as for a line added without level and value.
  EXPECT_EQ(log.GetLevel(4), LOG_Other);
  EXPECT_EQ(log.GetValue(4), -1);
  EXPECT_EQ(log.GetLevel(-1), LOG_Other);
  EXPECT_EQ(log.GetValue(-1), -1);

  TextLineLog copy = log;
  // Clear must empty Levels and Values along with the lines, or later entries would pick up stale
  // ones. The original keeps its four entries.
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_TRUE(copy.Levels.empty() && copy.Values.empty());
  EXPECT_EQ(log.Count(), 4);
}

TEST(TextLineLog, FileFormat) {
  TempDir dir;
  TextLineLog log;
  log.AddMessage(u"note", LOG_Info, 1);
  // A break inside the text goes out as the chosen line end, and the rest follows as a line
  // without level and value.
  log.AddMessage(u"two\nlines", LOG_Warning, 14);
  // A text that ends in a break gets no second one.
  log.AddMessage(u"ends with a break\r\n", LOG_Error, -1);
  ASSERT_TRUE(log.SaveToFile(dir.u16("log.txt"), 0, TE_Ansi, NL_CRLF));
  EXPECT_EQ(testsupport::ReadText(dir / "log.txt"),
            "#Korvalin log file#\r\n1|1|note\r\n2|14|two\r\nlines\r\n3|-1|ends with a break\r\n");

  // An empty log writes no header.
  TextLineLog empty;
  ASSERT_TRUE(empty.SaveToFile(dir.u16("empty.txt"), 0, TE_Ansi, NL_CRLF));
  EXPECT_EQ(testsupport::ReadText(dir / "empty.txt"), "");
}

TEST(TextLineLog, SavesAndReloadsEqual) {
  TextLineLog log;
  log.AddMessage(u"File \"x.wav\" found", LOG_Info, 3);
  log.AddMessage(u"Several\nlines\n\nwith a blank one between", LOG_Warning, 7);
  log.AddMessage(u"", LOG_Error, 12);
  // No text in this test ends in a break: as FileFormat shows, that break becomes the entry's own
  // line end and could not be told apart on loading. Breaks at the start or in the middle do
  // survive.
  log.AddMessage(u"\nstarts with a break", LOG_Other, -1);
  // Only the first two bars of an entry separate fields, so the later ones belong to the text. The
  // value is the largest int.
  log.AddMessage(u"\u00e9\u20ac \u041f \U0001F600 | 3|4| looks like an entry inside", LOG_Error, 2147483647);
  log.AddMessage(u"last", LOG_Info, 0);
  // TE_Ansi is left out, since a code page such as 1252 can't hold all of these characters.
  for (TextEncoding encoding : {TE_Utf8, TE_Utf16LE, TE_Utf16BE, TE_Utf32LE, TE_Utf32BE}) {
    for (NewlineMode newline : {NL_CRLF, NL_LF, NL_CR}) {
      TempDir dir;
      ASSERT_TRUE(log.SaveToFile(dir.u16("log.txt"), 0, encoding, newline));
      TextLineLog back;
      ASSERT_TRUE(back.LoadFromFile(dir.u16("log.txt"), 0, TE_Detect));
      EXPECT_TRUE(back.HeaderSeen);
      EXPECT_EQ(Entries(back), Entries(log)) << int(encoding) << " " << int(newline);
    }
  }
}

// `file` is the whole content, line ends included, and `entries` what loading it must give, in
// order.
struct ParseCase {
  const char* name;
  std::string file;
  std::vector<LogEntry> entries;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Levels agree with a cut to the low byte: 259 leaves 3, an error, while 300 leaves 44 and gives
// LOG_Other. Values below -1 become -1 and too large ones the largest int. A line without level
// and value continues the entry before it. With one bar, "3|rest" adds only "rest" to that entry
// and the 3 is dropped; as the first line it starts an entry of level 3. Without the full header
// on the first line, each line is plain text.
const ParseCase kParseCases[] = {
    {"header_with_text_after_it", "#Korvalin log file# saved today\n2|5|x\n", {{u"x", LOG_Warning, 5}}},
    {"out_of_range_level_and_value", "#Korvalin log file#\n7|-5|a\n300|1|b\n259|2|c\n-1|3|d\n", {{u"a", LOG_Other, -1}, {u"b", LOG_Other, 1}, {u"c", LOG_Error, 2}, {u"d", LOG_Other, 3}}},
    {"blanks_and_signs_as_wcstol_reads_them", "#Korvalin log file#\n +2| -1|e\n|5|no level\n", {{u"e", LOG_Warning, -1}, {u"no level", LOG_Other, 5}}},
    {"huge_numbers", "#Korvalin log file#\n1|99999999999|big\n", {{u"big", LOG_Info, 2147483647}}},
    {"continuation", "#Korvalin log file#\n1|2|a\nb\n\nc\n", {{u"a\nb\n\nc", LOG_Info, 2}}},
    {"continuation_first", "#Korvalin log file#\nfree text\n2|3|x\n", {{u"free text", LOG_Other, -1}, {u"x", LOG_Warning, 3}}},
    {"one_bar_continues_after_it", "#Korvalin log file#\n1|2|a\n3|rest\n", {{u"a\nrest", LOG_Info, 2}}},
    {"one_bar_first_keeps_its_level", "#Korvalin log file#\n3|rest\n", {{u"rest", LOG_Error, -1}}},
    {"number_without_bar_continues", "#Korvalin log file#\n1|2|a\n42 apples\n", {{u"a\n42 apples", LOG_Info, 2}}},
    {"no_header_means_plain_lines", "1|2|looks like an entry\nplain\n", {{u"1|2|looks like an entry", LOG_Other, -1}, {u"plain", LOG_Other, -1}}},
    {"header_not_on_first_line", "x\n#Korvalin log file#\n", {{u"x", LOG_Other, -1}, {u"#Korvalin log file#", LOG_Other, -1}}},
    {"header_only", "#Korvalin log file#\r\n", {}},
    {"shortened_header", "#Korvalin log file\n1|1|a\n", {{u"#Korvalin log file", LOG_Other, -1}, {u"1|1|a", LOG_Other, -1}}},
};

class TextLineLogParses : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TextLineLogParses, File) {
  TempDir dir;
  const auto& c = GetParam();
  EXPECT_EQ(Entries(LoadText(dir, c.file)), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Table, TextLineLogParses, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLineLog, HeaderIsDecidedAfreshByEachLoad) {
  TempDir dir;
  TextLineLog log = LoadText(dir, "#Korvalin log file#\n1|1|a\n");
  EXPECT_TRUE(log.HeaderSeen);
  testsupport::WriteText(dir / "plain.txt", "2|2|b\n");
  // The second load goes into the same log: neither the header flag nor the entry of the first
  // file may remain.
  ASSERT_TRUE(log.LoadFromFile(dir.u16("plain.txt"), 1252, TE_Detect));
  EXPECT_FALSE(log.HeaderSeen);
  EXPECT_EQ(Entries(log), (std::vector<LogEntry>{{u"2|2|b", LOG_Other, -1}}));
}

}  // namespace
