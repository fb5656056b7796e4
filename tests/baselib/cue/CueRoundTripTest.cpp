/*
 * Checks that a sheet keeps its content when it is parsed, turned into text, saved and parsed
 * again. ParseClean is the common step: it reads a file, records a failure if anything was logged,
 * and returns the sheet's text, which the first two tests compare. The first test saves through
 * CTextFileWriter, while the second makes its variants from the stored bytes, so the reader is
 * also tried without that writer. The last test looks at single values, since one dropped on every
 * pass would leave the texts equal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/text/CTextFileWriter.h"
#include "tests/baselib/cue/CueTestHelpers.h"
#include "tests/common/TestSupport.h"

using cuetest::Describe;
using cuetest::LogOf;
using testsupport::ReadText;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::TestDataDir;
using testsupport::U16;
using testsupport::U8;
using testsupport::WriteText;

namespace {

struct GoodSheet {
  const char* file;
  int codePage;          // the ANSI page its text fits in
  const char* icuName;   // the same page as uconv names it
};

const GoodSheet GoodSheets[] = {
    {"eac-single.cue", 1252, "windows-1252"},
    {"eac-hidden-track.cue", 1252, "windows-1252"},
    {"eac-noncompliant.cue", 1252, "windows-1252"},
    {"file-per-track.cue", 1252, "windows-1252"},
    {"lowercase-cdtext.cue", 1252, "windows-1252"},
    {"latin.cue", 1252, "windows-1252"},
    {"cyrillic.cue", 1251, "windows-1251"},
    {"japanese.cue", 932, "windows-31j"},
};

std::filesystem::path GoodPath(const char* name) { return TestDataDir() / "cue" / "good" / name; }

// The header the program writes above its sheets; the parser reads it as comments.
const char16_t* CommentHeader = u";\n;--[ Created by Korvalin ]--\n;\n;----[ https://example.org ]----\n;\n";

// The search resumes behind the inserted text. When "\n" becomes "\r\n", starting at the same
// place would find the new "\n" again and never end. from must not be empty.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Parses a file that must read without any message and returns the sheet's text.
std::u16string ParseClean(const std::filesystem::path& file, int codePage, TextEncoding forced = TE_Detect) {
  // A failed check is recorded without stopping, so the text is returned even then, and callers
  // guard against an empty one where it matters.
  CUE_SheetParser sheet;
  EXPECT_TRUE(sheet.Parse(U16(file.string()), codePage, forced)) << file;
  EXPECT_EQ(sheet.Log.Count(), 0) << file << "\n" << Describe(LogOf(sheet));
  return sheet.ToText(0);
}

bool WriteSheet(const std::filesystem::path& file, const std::u16string& text, TextEncoding encoding,
                NewlineMode newline, int codePage = 1252) {
  CTextFileWriter writer;
  if (!writer.Open(U16(file.string()), codePage, encoding, newline)) return false;
  const bool written = writer.Write(text) >= 0;
  // Close comes first so that it runs after a failed Write too; with the operands swapped it would
  // be skipped. A failure of either makes the result false.
  return writer.Close() && written;
}

}  // namespace

TEST(CueRoundTrip, ParseWriteParseReachesAFixedPoint) {
  TempDir dir;
  struct Output {
    TextEncoding encoding;
    NewlineMode newline;
  };
  const Output outputs[] = {{TE_Utf16LE, NL_CRLF}, {TE_Utf8, NL_LF}, {TE_Utf16BE, NL_CR}, {TE_Utf32LE, NL_CRLF}};
  for (const GoodSheet& c : GoodSheets) {
    // The reference is the text after one parse, not the stored file, whose spacing or letter case
    // may differ from what ToText produces.
    const std::u16string first = ParseClean(GoodPath(c.file), c.codePage);
    ASSERT_FALSE(first.empty()) << c.file;
    for (const Output& out : outputs) {
      const auto written = dir / "written.cue";
      // The header's lines begin with semicolons, so reading them back must add neither content
      // nor messages, and the result still equals the text without it.
      ASSERT_TRUE(WriteSheet(written, CommentHeader + first, out.encoding, out.newline)) << c.file;
      EXPECT_EQ(ParseClean(written, c.codePage), first) << c.file << " encoding " << int(out.encoding);
    }
    // An ANSI save in the sheet's own code page reads back the same.
    const auto ansi = dir / "ansi.cue";
    // The page used for saving must also be used for reading. An ANSI file has no mark to tell it
    // apart, so the encoding is forced instead of detected.
    ASSERT_TRUE(WriteSheet(ansi, first, TE_Ansi, NL_CRLF, c.codePage));
    EXPECT_EQ(ParseClean(ansi, c.codePage, TE_Ansi), first) << c.file;
  }
}

TEST(CueRoundTrip, EveryLineEndAndEncodingReadsTheSame) {
  REQUIRE_TOOL("uconv");
  TempDir dir;
  for (const GoodSheet& c : GoodSheets) {
    const std::u16string expected = ParseClean(GoodPath(c.file), c.codePage);
    const std::string original = ReadText(GoodPath(c.file));
    // These replacements count on the stored sheets having bare "\n" line ends; an existing "\r\n"
    // would turn into "\r\r\n".
    WriteText(dir / "crlf.cue", ReplaceAll(original, "\n", "\r\n"));
    WriteText(dir / "cr.cue", ReplaceAll(original, "\n", "\r"));
    WriteText(dir / "bom.cue", "\xEF\xBB\xBF" + original);
    EXPECT_EQ(ParseClean(dir / "crlf.cue", c.codePage), expected) << c.file;
    EXPECT_EQ(ParseClean(dir / "cr.cue", c.codePage), expected) << c.file;
    EXPECT_EQ(ParseClean(dir / "bom.cue", c.codePage), expected) << c.file;

    struct Conversion {
      std::string target;
      bool signature;
      std::string name;
    };
    const Conversion conversions[] = {
        {"UTF-16LE", true, "utf16le.cue"}, {"UTF-16BE", true, "utf16be.cue"}, {c.icuName, false, "ansi.cue"}};
    // The conversions start from crlf.cue, which must already be written. The UTF-16 files get a
    // byte order mark; the ANSI one has none, so its text comes out right only if detection falls
    // back to the code page given to ParseClean.
    for (const Conversion& conv : conversions) {
      const auto target = dir / conv.name;
      const auto result = testsupport::Run("uconv -f utf-8 -t " + conv.target + (conv.signature ? " --add-signature" : "") + " -o " +
                              ShellQuote(target.string()) + " " + ShellQuote((dir / "crlf.cue").string()), true);
      ASSERT_EQ(result.exitCode, 0) << result.output;
      EXPECT_EQ(ParseClean(target, c.codePage), expected) << c.file << " as " << conv.target;
    }
  }
}

TEST(CueRoundTrip, RealWorldDetailsSurvive) {
  CUE_SheetParser sheet;
  ASSERT_TRUE(sheet.Parse(U16(GoodPath("eac-single.cue").string()), 1252, TE_Detect));
  ASSERT_EQ(sheet.GetTrackCount(), 4);
  EXPECT_EQ(sheet.Rem.Count(), 4);
  EXPECT_EQ(*sheet.Rem.GetLine(0), u"GENRE \"Progressive Rock\"");
  EXPECT_EQ(sheet.Catalog.GetValue(), u"0724383511825");
  EXPECT_EQ(sheet.Songwriter.GetValue(), u"A. Writer");
  const CUE_Track* hidden = sheet.GetTrack(0);
  EXPECT_EQ(hidden->Isrc.GetValue(), u"GBAYE9400101");
  EXPECT_TRUE(hidden->Flags.Equals(CUE_Flags(true, false, true, false)));
  // 32 seconds and 10 frames, 2410 frames in all, given in milliseconds: about 32133.33.
  EXPECT_DOUBLE_EQ(static_cast<double>(sheet.GetTrackPregap(0)), 32000 + 10 * 1000.0 / 75);
  EXPECT_EQ(sheet.GetTrack(1)->Title.GetValue(), u"12\" Mix");
  EXPECT_EQ(sheet.GetTrack(2)->Title.GetValue(), u";-) Smile");
  EXPECT_EQ(sheet.GetTrack(2)->IndexCount(), 3);

  CUE_SheetParser lower;
  ASSERT_TRUE(lower.Parse(U16(GoodPath("lowercase-cdtext.cue").string()), 1252, TE_Detect));
  EXPECT_EQ(lower.CdTextFile.Path, u"disc text.cdt");
  EXPECT_EQ(lower.Title.GetValue(), u"Night Drive ; Part 1");
  // The text after REM keeps its letter case, percent sign, quotes and semicolon, although the
  // same parser cuts comments from other commands.
  EXPECT_EQ(*lower.Rem.GetLine(1), u"comment 50% off, \"quoted\" words and ; semicolons");
  EXPECT_EQ(lower.GetTrack(0)->Title.GetValue(), u"Intro");
  // Both gaps are stored in frames: 150 is two seconds and 75 is one.
  EXPECT_EQ(lower.GetTrack(1)->Pregap.Frames, 150);
  EXPECT_EQ(lower.GetTrack(1)->Postgap.Frames, 75);
  EXPECT_EQ(*lower.GetTrack(2)->Rem.GetLine(0), u"COMPOSER Someone");

  CUE_SheetParser cyrillic;
  ASSERT_TRUE(cyrillic.Parse(U16(GoodPath("cyrillic.cue").string()), 1251, TE_Detect));
  EXPECT_EQ(cyrillic.Title.GetValue(), u"Звёздное небо");
  EXPECT_EQ(cyrillic.GetFile(0)->Name.Name, u"Звёздное небо.wav");

  CUE_SheetParser noncompliant;
  ASSERT_TRUE(noncompliant.Parse(U16(GoodPath("eac-noncompliant.cue").string()), 1252, TE_Detect));
  ASSERT_EQ(noncompliant.FileCount(), 3);
  EXPECT_EQ(noncompliant.GetFile(0)->TrackCount(), 2);
  // A track belongs to the FILE of its first index, so a FILE that only carries a later index of
  // the track before it owns none. Code that loops over files must accept a count of zero.
  EXPECT_EQ(noncompliant.GetFile(2)->TrackCount(), 0);
  EXPECT_EQ(noncompliant.GetTrack(2)->IndexCount(), 2);
}
