// The built-in English file is the reference for every other language and fixes the
// program's vocabulary; its bytes and its flag must come out exactly as designed.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "language/EnglishData.h"
#include "language/LanguageFileHeader.h"
#include "platform/ProfileFile.h"
#include "platform/Unicode.h"
#include "tests/common/TestSupport.h"

using testsupport::U16;

namespace {

// Starts at index 2 to skip the two-byte mark and joins each pair low byte first. The casts to
// uint8_t matter: a plain char may be signed, and a byte such as 0xE9 would then widen to a
// negative number and set all the high bits. A single byte left at the end is dropped silently, so
// the caller checks for an even size itself.
std::u16string DecodeUtf16(std::string_view bytes) {
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  }
  return text;
}

// Walks from the highest byte down, so the first byte in the data ends up lowest: D6 04 00 00
// gives 0x000004D6, which is 1238. Nothing here checks the range; at + size must lie inside bytes.
uint32_t LE(std::string_view bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// The built-in data is parsed once, on the first call, and the tests then share the same object.
// It is const, so one test cannot change what another reads.
const ProfileFile& English() {
  static const ProfileFile file = ProfileFile::FromBytes(std::string(EnglishIniData()));
  return file;
}

}  // namespace

TEST(EnglishData, HasTheSectionsAndKeyCountsInOrder) {
  const std::vector<std::pair<std::u16string, size_t>> expected = {
      {u"General", 7},       {u"Shared", 21},        {u"TrayIcon", 4},      {u"MainForm", 50},     {u"ConfigForm", 33},
      {u"MaskInputForm", 4}, {u"FileInfoForm", 6},   {u"GenreForm", 5},     {u"EditDiskForm", 3},  {u"EditTrackForm", 9},
      {u"LogWindowForm", 17}, {u"OpenSaveDialog", 4}, {u"Messages", 29},
  };
  const std::vector<std::u16string> sections = English().ReadSections();
  // Must stop the test on a mismatch, because the loop below indexes sections by the positions of
  // expected.
  ASSERT_EQ(sections.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sections[i], expected[i].first);
    EXPECT_EQ(English().ReadSection(expected[i].first).size(), expected[i].second) << testsupport::U8(expected[i].first);
  }
  // The order counts here, not just the names: GetTrayText takes a number from 0 to 3, and
  // LanguageTextTest expects these four texts in this order.
  EXPECT_EQ(English().ReadSection(u"TrayIcon"),
            (std::vector<std::u16string>{u"TrayIcon_Open", u"TrayIcon_Split", u"TrayIcon_Scan1", u"TrayIcon_ScanX"}));
}

TEST(EnglishData, ReadsBackTheTextsAsTheWindowsAskForThem) {
  const struct {
    const char* section;
    const char* key;
    const char* text;
  } rows[] = {
      {"General", "Language", "English / American"},
      {"General", "BiDiMode", "0"},
      {"General", "DefaultFont", "Courier New"},
      {"Shared", "FileMaskHelp",
       "%n=Current TRACK|%A=ALBUM artist name|%a=TRACK artist name|%N=Total TRACKS|%T=ALBUM album title|"
       "%t=TRACK track title|%c=Comment|%y=Year|%g=Genre"},
      {"Shared", "TextError", "Error"},
      {"TrayIcon", "TrayIcon_ScanX", "Recursive scan..."},
      {"MainForm", "Menu_Tool", "&Tools"},  // tabs before its equals sign
      {"MainForm", "Menu_Help_Homepage", "Morvane' homepage..."},
      {"MainForm", "Popup_TopSwapOne", "Swap artist [\"%s\"] with title [\"%s\"] for this disk"},
      {"MainForm", "Popup_GridModify", "Modify track data [%.2d]"},
      {"MainForm", "Popup_GridSelAll", "Select all tracks"},  // a blank after its closing quote
      {"MainForm", "InvertGaps", "Invert gaps"},
      {"ConfigForm", "Title", "Korvalin configuration"},
      {"ConfigForm", "GenNewCue", "Create a new CUE sheet file at the end of split"},
      {"ConfigForm", "GenNewCueMask", "CUE sheet file mask:"},
      {"ConfigForm", "TagApe", "Write APE tag on generated APE files"},
      {"ConfigForm", "TagWma", "WMA tags"},
      {"ConfigForm", "MiscGenCUEComment", "Insert customized 'Korvalin' comment on generated CUE sheet files"},
      {"MaskInputForm", "Title_Mod", "Modify file mask"},
      {"FileInfoForm", "DlgOpen", "Open audio file..."},
      {"GenreForm", "DeleteMex", "Do you really want delete genre \"%s\"?"},
      {"EditDiskForm", "Comment", "Comment:"},
      {"EditTrackForm", "FlagSCMS", "SCMS"},
      {"LogWindowForm", "Title", "Log window"},
      {"OpenSaveDialog", "Newline", "Line break:"},
      {"Messages", "SplitEnd", "Split completed!"},
      {"Messages", "MaskDel", "Are you sure you want to delete this mask?\\n\\n%s:\\n%s"},
      {"Messages", "FileInfoRecurseTot", "Total analyzed file(s)  = %d"},
      {"Messages", "FileInfoRecurseTime", "Total scan time         = %.2d:%.2d:%.2d (%d seconds)"},
      {"Messages", "HiddenTrack",
       "Track %s has a pregap greater than %0.0f seconds and probably it is an hidden track!\\n\\nDo you want split it?"},
      {"Messages", "CueAssocPath",
       ".CUE extension is correctly associated with Korvalin, but the .exe is located at:\\n\\n\"%s\".\\n\\nDo you "
       "want associate .CUE files with actual running .exe?\\n\\n(recommended: Yes)"},
      {"Messages", "NoVersionFound", "Korvalin is up to date!"},
  };
  for (const auto& row : rows) {
    // The default "<missing>" tells an absent key from one with an empty value. The rows with \\n
    // expect a backslash and an n as two characters: reading leaves them alone, and they become
    // line breaks only when a message box is shown.
    EXPECT_EQ(testsupport::U8(English().ReadString(U16(row.section), U16(row.key), u"<missing>")), row.text)
        << row.section << "/" << row.key;
  }
  // These values are only required to be present. With an empty default, a missing key fails in
  // the same way as an empty text.
  for (const char* key : {"AuthorName", "AuthorMail", "AuthorPage", "AuthorLocation"}) {
    EXPECT_FALSE(English().ReadString(u"General", U16(key), u"").empty()) << key;
  }
}

TEST(EnglishData, IsUtf16WithMarkCrLfAndTheAlignedLayout) {
  const std::string_view bytes = EnglishIniData();
  ASSERT_GE(bytes.size(), 4u);
  // The length 4 is given because the literal holds a zero byte; without it the view would end
  // after the semicolon. The four bytes are the little-endian mark FF FE and then ';' as one
  // UTF-16 unit.
  EXPECT_EQ(bytes.substr(0, 4), std::string_view("\xFF\xFE;\0", 4));
  // DecodeUtf16 would hide an odd last byte, so the size is checked on the raw bytes.
  EXPECT_EQ(bytes.size() % 2, 0u);
  const std::u16string text = DecodeUtf16(bytes);

  std::vector<std::u16string> lines;
  size_t start = 0;
  // Each pass cuts the text up to the next CR LF and moves start past both characters. When no
  // further pair is found, start is left at the beginning of the last line.
  for (size_t at; (at = text.find(u"\r\n", start)) != std::u16string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  lines.push_back(text.substr(start));  // the last line has no line end
  ASSERT_FALSE(lines.back().empty());
  for (const auto& line : lines) {
    // The split has used up every CR LF pair, so a CR or LF still inside a line has no partner.
    EXPECT_EQ(line.find_first_of(u"\r\n"), std::u16string::npos) << "a lone CR or LF";
  }
  // Keeps lines[i] in range in the header loop and makes sure that something follows the header.
  ASSERT_GT(lines.size(), LanguageFileHeader.size());
  for (size_t i = 0; i < LanguageFileHeader.size(); ++i) EXPECT_EQ(lines[i], LanguageFileHeader[i]) << i;

  size_t keys = 0;
  for (size_t i = LanguageFileHeader.size(); i < lines.size(); ++i) {
    const std::u16string& line = lines[i];
    if (line.empty()) {
      // i + 1 is in range because the last line was asserted not to be empty, so an empty line
      // always has a successor.
      EXPECT_EQ(lines[i + 1].front(), u'[') << "an empty line stands only before a section";
      continue;
    }
    if (line.front() == u'[') continue;
    ++keys;
    // Has to be an assertion: the two checks below read the characters at 21, 22 and 23.
    ASSERT_GT(line.size(), 23u);
    // The key and its padding fill 21 characters, so the equals sign stands at index 21, a blank
    // at 22 and the value starts at 23. "Language", with 8 letters, therefore takes 13 characters
    // of padding.
    EXPECT_EQ(line.substr(21, 2), u"= ") << testsupport::U8(line);
    // BiDiMode is a bare number, while every other value must open with a quote. The blank in the
    // search text keeps a longer key with the same beginning from matching.
    const bool bidi = line.rfind(u"BiDiMode ", 0) == 0;
    EXPECT_EQ(line[23] == u'"', !bidi) << testsupport::U8(line);
  }
  // These are the counts of the sections test, 192 in all, but counted here from raw lines. A line
  // that ProfileFile skipped or merged with another would make the two tests disagree.
  EXPECT_EQ(keys, 7u + 21 + 4 + 50 + 33 + 4 + 6 + 5 + 3 + 9 + 17 + 4 + 29);
}

TEST(EnglishData, DecodesWithUconvToItsSource) {
  REQUIRE_TOOL("uconv");
  testsupport::TempDir dir;
  testsupport::WriteText(dir / "English.ini", std::string(EnglishIniData()));
  const auto decoded =
      testsupport::Run("uconv -f UTF-16 -t UTF-8 " + testsupport::ShellQuote((dir / "English.ini").string()));
  ASSERT_EQ(decoded.exitCode, 0);
  std::string source = testsupport::ReadText(testsupport::SourceDir() / "language/data/English.ini.txt");
  std::string expected;
  // The source text has LF line ends and the built-in data CR LF, so each LF becomes two
  // characters before the comparison.
  for (char c : source) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Relies on the source file ending with a line end: the two characters cut off are the CR LF
  // made from it.
  expected.resize(expected.size() - 2);  // no line end after the last line
  EXPECT_EQ(decoded.output, expected);
}

TEST(EnglishData, FlagIsA16By10BitmapInBlueRedAndWhite) {
  const std::string_view bmp = EnglishFlagData();
  // Stops the test on a wrong size, which also keeps every LE read below in range. The size is the
  // sum of its parts: 14 bytes of file header, 40 of info header and 256 palette entries of 4
  // bytes make the pixel offset 1078, and 16 * 10 pixels of one byte add 160, giving 1238. Rows of
  // 16 bytes need no padding, as 16 is a multiple of 4.
  ASSERT_EQ(bmp.size(), 1238u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  const struct {
    const char* field;
    size_t offset;
    int size;
    uint32_t value;
  } fields[] = {
      {"file size", 2, 4, 1238},     {"pixel offset", 10, 4, 1078}, {"header size", 14, 4, 40},
      {"width", 18, 4, 16},          {"height", 22, 4, 10},         {"planes", 26, 2, 1},
      {"bits per pixel", 28, 2, 8},  {"compression", 30, 4, 0},     {"image size", 34, 4, 160},
      {"x pixels per metre", 38, 4, 7874}, {"y pixels per metre", 42, 4, 7874}, {"palette entries", 46, 4, 256},
  };
  for (const auto& field : fields) EXPECT_EQ(LE(bmp, field.offset, field.size), field.value) << field.field;

  REQUIRE_TOOL("ffprobe");
  testsupport::TempDir dir;
  const std::string path = (dir / "English.bmp").string();
  testsupport::WriteText(path, std::string(bmp));
  const auto probe = testsupport::Run("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 " +
                                      testsupport::ShellQuote(path));
  EXPECT_EQ(probe.output, "bmp,16,10\n");
  // Beyond the header fields, the picture itself is decoded to three bytes per pixel, without any
  // header, so 16 * 10 pixels must give exactly 480 bytes.
  const auto pixels =
      testsupport::Run("ffmpeg -v error -i " + testsupport::ShellQuote(path) + " -f rawvideo -pix_fmt rgb24 -");
  ASSERT_EQ(pixels.output.size(), 16u * 10 * 3);
  std::set<std::string> colours;
  // Steps by whole pixels, so each string put into the set is one RGB triple and the set keeps
  // each colour once. White is then looked up by value, the other two colours by the count alone.
  for (size_t i = 0; i < pixels.output.size(); i += 3) colours.insert(pixels.output.substr(i, 3));
  EXPECT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours.count("\xFF\xFF\xFF"), 1u);
}
