// Text lookup: the current language first, English behind the marker where it is silent,
// and message keys that no language lists coming back as themselves.
#include <gtest/gtest.h>

#include <string>

#include "language/Language.h"
#include "language/LanguageFileMarker.h"
#include "language/SystemLanguageName.h"
#include "platform/ProfileFile.h"
#include "tests/language/LanguageFixtures.h"

using langtest::ProgramFolder;
using langtest::WriteLanguageFile;
using testsupport::U16;

// An empty or missing value in the current file is replaced by the marker and the reference text,
// and the result is trimmed as a whole. For "Empty" the two blanks inside the English quotes
// therefore survive after the marker, while those at the end go.
TEST(LanguageText, ReadTextFallsBackToTheReferenceBehindTheMarker) {
  // The 3000 characters of Long are cut to 2047, the longest text a read returns.
  const ProfileFile current = ProfileFile::FromBytes(
      "[W]\nHave = \"  Bonjour\t \"\nEmpty =\nEmptyQuotes = \"\"\nBlanks = \"   \"\nLong = " + std::string(3000, 'x') +
      "\n");
  const ProfileFile reference =
      ProfileFile::FromBytes("[W]\nHave = Hello\nEmpty = \"  English empty \"\nEmptyQuotes = E\nBlanks = English\n"
                             "OnlyRef = Ref\n");
  const struct {
    const char* key;
    std::u16string expected;
  } rows[] = {
      {"Have", u"Bonjour"},
      {"Empty", u"\u25D8   English empty"},  // only the whole is trimmed
      {"EmptyQuotes", u"\u25D8 E"},
      {"Blanks", u""},  // blanks in quotes are a value: no fallback
      {"OnlyRef", u"\u25D8 Ref"},
      {"Neither", u"\u25D8"},  // the marker's blank is trimmed away
      {"Long", std::u16string(2047, u'x')},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Language::ReadText(current, reference, u"W", U16(row.key), u""), row.expected) << row.key;
  }
  EXPECT_EQ(LanguageFileMarker, u"\u25D8 ");
}

TEST(LanguageText, MessagesAndTrayTextsOfTheCurrentLanguage) {
  ProgramFolder folder;
  WriteLanguageFile(folder.Lang() / "French.ini", langtest::kFrench);
  Language language(folder.Setup());
  language.SelectLanguage(language.IndexOfName(u"  FRAN\u00C7AIS "));
  ASSERT_EQ(language.Current, 1);

  const struct {
    std::u16string key;
    std::u16string expected;
  } rows[] = {
      {u" SplitEnd ", u"D\u00E9coupage termin\u00E9 !"},  // the key is trimmed and matched in any case
      {u"splitend", u"D\u00E9coupage termin\u00E9 !"},
      {u"ErrorMaskMex", u"\u25D8 The file mask used to rename generated files is empty."},
      {u"NoVersionFound", u"NoVersionFound"},  // not listed by French: the key, though English has it
      {u"Can't find a .CUE file!", u"Can't find a .CUE file!"},
      {u" Not a key ", u" Not a key "},  // returned exactly as passed
  };
  // Whether the current language lists the key decides the result. ErrorMaskMex is listed but
  // empty, so the English text comes behind the marker; NoVersionFound is not listed at all, so
  // the key itself comes back.
  for (const auto& row : rows) EXPECT_EQ(language.GetMessageText(row.key), row.expected);

  EXPECT_EQ(language.GetTrayText(0), u"Ouverture...");
  // Tray texts are asked for by number, so the rule for unlisted keys does not apply: Split is
  // empty in French and Scan1 is missing, and both fall back to English behind the marker.
  EXPECT_EQ(language.GetTrayText(1), u"\u25D8 Splitting...");
  EXPECT_EQ(language.GetTrayText(2), u"\u25D8 Single scan...");
  EXPECT_EQ(language.GetTrayText(3), u"Analyse r\u00E9cursive...");
  EXPECT_EQ(language.GetTrayText(-1), u"");
  EXPECT_EQ(language.GetTrayText(4), u"");
  EXPECT_EQ(language.DefaultFont, u"Arial");
  // The French file gives no font size, so this is the value used without one.
  EXPECT_EQ(language.DefaultFontSize, 8);

  // With English selected, its texts come without the marker.
  language.SelectLanguage(0);
  EXPECT_EQ(language.GetMessageText(u"NoVersionFound"), u"Korvalin is up to date!");
  EXPECT_EQ(language.GetTrayText(1), u"Splitting...");
  EXPECT_EQ(language.DefaultFont, u"Courier New");
}

TEST(LanguageText, SelectionStaysInsideTheList) {
  ProgramFolder folder;
  Language language(folder.Setup());
  ASSERT_EQ(language.Count, 1);
  // Count is 1, so index 1 is the first one past the end. SelectLanguage ignores a bad index and
  // keeps the selection, while LoadLanguage reports it with false.
  for (int index : {-1, 1, 5}) {
    language.SelectLanguage(index);
    EXPECT_EQ(language.Current, 0);
    EXPECT_FALSE(language.LoadLanguage(index));
  }
  EXPECT_TRUE(language.LoadLanguage(0));
  EXPECT_EQ(language.IndexOfName(u"Klingon"), -1);
  EXPECT_EQ(language.IndexOfName(u"english / american"), 0);
}

TEST(LanguageText, ReadingOrderComesFromTheLanguage) {
  ProgramFolder folder;
  WriteLanguageFile(folder.Lang() / "French.ini", langtest::kFrench);  // BiDiMode 1
  // GeneralSection ends with a line end and opens no other section, so the added BiDiMode belongs
  // to [General].
  WriteLanguageFile(folder.Lang() / "Odd.ini", langtest::GeneralSection("Odd") + "BiDiMode = 7\n");
  WriteLanguageFile(folder.Lang() / "Word.ini", langtest::GeneralSection("Word") + "BiDiMode = two\n");
  // No language yields -1, so any other value proves that the callback ran. The constructor
  // already calls it, for the language it selects first.
  int order = -1;
  Language language(folder.Setup(&order));
  EXPECT_EQ(order, 0) << "English has left to right";

  const struct {
    const char16_t* name;
    int expected;
  } rows[] = {{u"Fran\u00E7ais", 1}, {u"Odd", 0}, {u"Word", 0}, {u"English / American", 0}};
  for (const auto& row : rows) {
    // Reset each time because Odd, Word and English all expect 0: without it, a selection that
    // never called the callback would pass. An unknown number such as 7 and a word such as "two"
    // both count as 0.
    order = -1;
    language.SelectLanguage(language.IndexOfName(row.name));
    EXPECT_EQ(order, row.expected);
    EXPECT_EQ(language.BiDiMode, row.expected);
  }
}

TEST(LanguageText, SystemLanguageNameIsTheNameBeforeItsBracket) {
  EXPECT_EQ(SystemLanguageName(u"English (United States)"), u"English");
  EXPECT_EQ(SystemLanguageName(u"  Deutsch  "), u"Deutsch");
  EXPECT_EQ(SystemLanguageName(u"Portugu\u00EAs (Brasil) (x)"), u"Portugu\u00EAs");
  EXPECT_EQ(SystemLanguageName(u"(none)"), u"");
  EXPECT_EQ(SystemLanguageName(u""), u"");
}
