// The custom genres file: lines trimmed and cut at "#", the encodings it is read in, and
// the safe rewrite that keeps the old file when it cannot be replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/genres/GenreFile.h"
#include "platform/FilePaths.h"
#include "tests/app/fakes/ScopedXdgFolders.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Unprivileged.h"

namespace {

using testsupport::fs::path;

// Each char becomes one byte as it stands, so escapes such as \xD8 reach the file without any
// conversion.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The text's UTF-16 or UTF-32 code units in the given byte order, after the mark.
std::vector<uint8_t> Encoded(const std::u16string& text, int unitBytes, bool bigEndian, std::vector<uint8_t> bytes) {
  // The units are widened to 32 bits first, so one loop below can write either size. For four
  // bytes each UTF-16 unit is taken as a whole code point, which would be wrong for a surrogate
  // pair.
  std::vector<uint32_t> units;
  if (unitBytes == 2) {
    units.assign(text.begin(), text.end());
  } else {
    for (size_t i = 0; i < text.size(); ++i) units.push_back(text[i]);  // the test text has no surrogates
  }
  for (uint32_t unit : units) {
    for (int k = 0; k < unitBytes; ++k) {
      // Big-endian starts with the highest byte. For the unit 0x0428 in two bytes the shifts are 8
      // and 0, giving 04 28; little-endian takes them as 0 and 8, giving 28 04.
      const int shift = 8 * (bigEndian ? unitBytes - 1 - k : k);
      bytes.push_back(static_cast<uint8_t>(unit >> shift));
    }
  }
  return bytes;
}

// A failed load is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value. The caller then still compares whatever the list holds.
std::vector<std::u16string> Load(const path& file) {
  std::vector<std::u16string> genres;
  EXPECT_TRUE(LoadGenreFile(FromFsPath(file), &genres));
  return genres;
}

}  // namespace

TEST(GenreFile, LinesAreTrimmedCutAtTheFirstHashAndSkippedWhenNothingIsLeft) {
  // An empty optional means that the line names no genre, which is not the same as an empty name.
  // Blanks have to go after the cut as well: "  Nu Metal   # x" without its remark still ends in
  // three spaces.
  const std::pair<std::u16string_view, std::optional<std::u16string>> cases[] = {
      {u"  Nu Metal   # x", u"Nu Metal"},
      {u"#Nu Metal", std::nullopt},
      {u"   # only a remark", std::nullopt},
      {u"", std::nullopt},
      {u" \t ", std::nullopt},
      {u"\tDark Cabaret\r\n", u"Dark Cabaret"},
      {u"a#b#c", u"a"},
      {u"Drum & Bass", u"Drum & Bass"},
  };
  for (const auto& [line, genre] : cases) EXPECT_EQ(ParseGenreLine(line), genre) << testsupport::U8(std::u16string(line));
}

TEST(GenreFile, ReadInTheEncodingOfItsMarkElseAsAnsiInTheSystemsCodePage) {
  testsupport::TempDir dir;
  // CR LF, a remark line, an empty line, a lone CR and a last line without a break.
  const std::u16string text = u"  Nu Metal   # x\r\n# remark\r\n\r\n\u0428\u0430\u043d\u0441\u043e\u043d\rLast";
  const std::vector<std::u16string> expected = {u"Nu Metal", u"\u0428\u0430\u043d\u0441\u043e\u043d", u"Last"};
  const std::string utf8 = testsupport::U8(text);
  // The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 one, FF FE. A reader has to
  // try the longer mark first, or it would take this file for UTF-16 that starts with a zero unit.
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"utf8", Bytes("\xEF\xBB\xBF" + utf8)},
      {"utf16le", Encoded(text, 2, false, {0xFF, 0xFE})},
      {"utf16be", Encoded(text, 2, true, {0xFE, 0xFF})},
      {"utf32le", Encoded(text, 4, false, {0xFF, 0xFE, 0x00, 0x00})},
  };
  for (const auto& [name, bytes] : files) {
    testsupport::WriteBytes(dir / name, bytes);
    EXPECT_EQ(Load(dir / name), expected) << name;
  }

  {
    // The locale decides which code page unmarked bytes are read in: here D8 E0 ED F1 EE ED must
    // come out as the same Cyrillic word as in the marked files. The block ends this setting
    // before the English one is made.
    const testsupport::ScopedEnv russian("LC_ALL", "ru_RU.UTF-8");
    testsupport::WriteBytes(dir / "cp1251", Bytes("  Nu Metal   # x\r\n# remark\r\n\r\n\xD8\xE0\xED\xF1\xEE\xED\rLast"));
    EXPECT_EQ(Load(dir / "cp1251"), expected);
  }
  // Without a mark, bytes that happen to be valid UTF-8 are still ANSI text.
  const testsupport::ScopedEnv english("LC_ALL", "en_US.UTF-8");
  // C3 A9 would be one "é" in UTF-8. In the western code page they are two characters, U+00C3 and
  // U+00A9, and these are expected.
  testsupport::WriteBytes(dir / "plain", Bytes("Caf\xC3\xA9\n"));
  EXPECT_EQ(Load(dir / "plain"), std::vector<std::u16string>{u"Caf\u00C3\u00A9"});
}

TEST(GenreFile, ReadingAppendsKeepsDuplicatesAndFailsWithoutListOrFile) {
  testsupport::TempDir dir;
  testsupport::WriteText(dir / "genres.txt", "Nu Metal\nnu metal\nBlues\n");
  // An entry already in the list shows that loading appends and does not clear. The two spellings
  // of "Nu Metal" must both stay, so nothing is merged, with or without regard to case.
  std::vector<std::u16string> genres = {u"before"};
  EXPECT_TRUE(LoadGenreFile(dir.u16("genres.txt"), &genres));
  EXPECT_EQ(genres, (std::vector<std::u16string>{u"before", u"Nu Metal", u"nu metal", u"Blues"}));
  EXPECT_FALSE(LoadGenreFile(dir.u16("genres.txt"), nullptr));
  EXPECT_FALSE(LoadGenreFile(dir.u16("missing.txt"), &genres));
  EXPECT_FALSE(LoadGenreFile(dir.u16(""), &genres)) << "a folder is no genre file";
  // One entry from before and three read ones: the failed calls above neither added to the list
  // nor emptied it.
  EXPECT_EQ(genres.size(), 4u);
}

TEST(GenreFile, WrittenAsUtf16LittleEndianWithTheMarkAndCrLfInTheUsersDataFolder) {
  // Has to stand before the first call of CustomGenresPath(), whose result is expected below this
  // temporary data folder.
  testsupport::ScopedXdgFolders xdg;
  const path file = xdg.DataHome() / "korvalin" / "Custom_Genres.txt";
  EXPECT_EQ(CustomGenresPath(), FromFsPath(file));
  // The folder must not exist yet, so that the save has to create it and the permissions checked
  // next are those the save gave it.
  ASSERT_FALSE(std::filesystem::exists(file.parent_path()));
  ASSERT_TRUE(SaveGenreFile(CustomGenresPath(), {u"Nu Metal", u"\u0428\u0430\u043d\u0441\u043e\u043d"}));
  // The mask drops special bits such as set-group-ID and leaves the nine access bits. They must
  // equal owner_all (0700), with nothing for the group or others.
  EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all)
      << "the data folder is the user's own";
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  // Stops the test here if the file is too short, since the next lines index the first two bytes.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  // A tool we did not write reads it back.
  const auto decoded = testsupport::Run("iconv -f UTF-16 -t UTF-8 " + testsupport::ShellQuote(file.string()));
  EXPECT_EQ(decoded.exitCode, 0);
  // The last line ends with CR LF too. The mark does not show up in the output, because iconv uses
  // it to find the byte order of "UTF-16" and drops it.
  EXPECT_EQ(decoded.output, "Nu Metal\r\n\xD0\xA8\xD0\xB0\xD0\xBD\xD1\x81\xD0\xBE\xD0\xBD\r\n");
  EXPECT_EQ(Load(file), (std::vector<std::u16string>{u"Nu Metal", u"\u0428\u0430\u043d\u0441\u043e\u043d"}));

  // This save meets an existing file, so it also shows that the old content is replaced and not
  // added to.
  ASSERT_TRUE(SaveGenreFile(CustomGenresPath(), {}));
  EXPECT_EQ(testsupport::ReadBytes(file), (std::vector<uint8_t>{0xFF, 0xFE})) << "an empty list is the mark alone";
}

TEST(GenreFile, AReadOnlyFileKeepsItsBytesAndNoTemporaryFileIsLeft) {
  testsupport::TempDir dir;
  const path file = dir / "Custom_Genres.txt";
  const std::vector<uint8_t> old = testsupport::HexBytes("FF FE | 4F 00 6C 00 64 00 | 0D 00 0A 00");
  testsupport::WriteBytes(file, old);
  // The folder is handed over together with the file, so that the other user can create files in
  // it. Otherwise a temporary file could never appear, and the count at the end would prove
  // nothing.
  testsupport::GiveToUnprivileged(dir.path());
  testsupport::GiveToUnprivileged(file);
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  const std::u16string target = FromFsPath(file);
  // The save runs without root's rights, because root may write a file in spite of its read-only
  // bits. The lambda turns the result into a number, and 0 stands for a refused save.
  EXPECT_EQ(testsupport::RunUnprivileged([&target] { return SaveGenreFile(target, {u"New"}) ? 1 : 0; }), 0);
  EXPECT_EQ(testsupport::ReadBytes(file), old);
  // Counts the folder's entries; the one expected is the target itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}
