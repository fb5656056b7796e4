// Finding the language files, writing the built-in English ones when they are needed and
// never at the cost of a user's file, in the program's folder or the user's data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "language/EnglishData.h"
#include "language/Language.h"
#include "platform/ProfileFile.h"
#include "platform/Unicode.h"
#include "tests/common/Unprivileged.h"
#include "tests/language/LanguageFixtures.h"

using langtest::ProgramFolder;
using langtest::WriteLanguageFile;
using testsupport::ReadText;

namespace {

std::u16string U16Path(const std::filesystem::path& path) { return FromUtf8(path.string()); }

// Gives the permission bits without the file type. A path that does not exist gives 0, so a
// comparison with 0700 fails for it too.
unsigned Mode(const std::filesystem::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// Both starting points must end in the same state: the two English files written, read back and
// selected.
TEST(LanguageScan, EmptyOrMissingLangFolderGetsTheBuiltInEnglish) {
  for (const bool withLangFolder : {true, false}) {
    SCOPED_TRACE(withLangFolder ? "empty LANG" : "no LANG");
    ProgramFolder folder;
    if (withLangFolder) std::filesystem::create_directory(folder.Lang());
    Language language(folder.Setup());

    // Compares whole files byte for byte, so the mark and the line ends count as well as the
    // texts.
    EXPECT_EQ(ReadText(folder.Lang() / "English.ini"), EnglishIniData());
    EXPECT_EQ(ReadText(folder.Flag() / "English.bmp"), EnglishFlagData());
    ASSERT_EQ(language.Count, 1);
    EXPECT_EQ(language.Current, 0);
    EXPECT_EQ(language.BaseFolder, U16Path(folder.App()) + u"/");
    EXPECT_EQ(language.GetName(0), u"English / American");
    EXPECT_EQ(language.GetIniFile(0), U16Path(folder.Lang() / "English.ini"));
    EXPECT_EQ(language.GetFlagFile(0), U16Path(folder.Flag() / "English.bmp"));
    EXPECT_EQ(language.DefaultFont, u"Courier New");
    // The same number of keys that EnglishDataTest counts in the Messages section.
    EXPECT_EQ(language.MessageKeys.size(), 29u);
    EXPECT_EQ(language.GetMessageText(u"SplitEnd"), u"Split completed!");
    EXPECT_FALSE(std::filesystem::exists(folder.DataHome())) << "nothing goes to the data folder";
  }
}

// A missing English is added even though the folder already holds a usable language, since the
// other languages fall back to its texts. It takes index 0 and is selected, although French was
// the only language there before.
TEST(LanguageScan, OnlyAnotherLanguageGetsEnglishWrittenAndFirst) {
  ProgramFolder folder;
  WriteLanguageFile(folder.Lang() / "French.ini", langtest::kFrench);  // and no FLAG folder
  Language language(folder.Setup());

  EXPECT_EQ(ReadText(folder.Lang() / "English.ini"), EnglishIniData());
  EXPECT_EQ(ReadText(folder.Flag() / "English.bmp"), EnglishFlagData());
  ASSERT_EQ(language.Count, 2);
  EXPECT_EQ(language.Names, (std::vector<std::u16string>{u"English / American", u"Fran\u00E7ais"}));
  EXPECT_EQ(language.DefaultFonts, (std::vector<std::u16string>{u"Courier New", u"Arial"}));
  EXPECT_EQ(language.GetFlagFile(1), u"") << "French has no flag";
  EXPECT_EQ(language.Current, 0);
}

// Five of the entries made here need a rule. NoFont has only blanks as its font, NoName has no
// name, Notes.txt has the wrong extension and Folder.ini is a directory, so all four are left out.
// b-German.INI stays, as the case of the extension does not matter.
TEST(LanguageScan, ListsOnlyLanguageFilesInFolderOrderWithTheirFlags) {
  ProgramFolder folder;
  WriteLanguageFile(folder.Lang() / "English.ini", langtest::GeneralSection("English / American", "Courier New"));
  WriteLanguageFile(folder.Lang() / "b-German.INI", langtest::GeneralSection("Deutsch"));
  WriteLanguageFile(folder.Lang() / "A-Italian.ini", langtest::GeneralSection("  Italiano  ", " Tahoma "));
  WriteLanguageFile(folder.Lang() / "NoFont.ini", langtest::GeneralSection("Klingon", "  "));
  WriteLanguageFile(folder.Lang() / "NoName.ini", langtest::GeneralSection("", "Arial"));
  WriteLanguageFile(folder.Lang() / "Notes.txt", langtest::GeneralSection("Notes"));
  std::filesystem::create_directories(folder.Lang() / "Folder.ini");
  std::filesystem::create_directories(folder.Flag());
  // Two bytes are enough, as the test only asks for the path of the flag and never has the picture
  // decoded.
  testsupport::WriteText(folder.Flag() / "A-Italian.bmp", "BM");
  Language language(folder.Setup());

  // English stands first although A-Italian.ini sorts before English.ini; the others keep the
  // folder order. The name and the font come back without the blanks around them.
  EXPECT_EQ(language.Names, (std::vector<std::u16string>{u"English / American", u"Italiano", u"Deutsch"}));
  EXPECT_EQ(language.DefaultFonts[1], u"Tahoma");
  EXPECT_EQ(language.GetFlagFile(1), U16Path(folder.Flag() / "A-Italian.bmp"));
  EXPECT_EQ(language.GetFlagFile(2), u"");
  EXPECT_EQ(language.GetIniFile(2), U16Path(folder.Lang() / "b-German.INI"));
  // Index 3 equals Count here and so is the first one past the end. Both it and -1 give an empty
  // text instead of failing.
  EXPECT_EQ(language.GetName(3), u"");
  EXPECT_EQ(language.GetIniFile(-1), u"");
  EXPECT_FALSE(std::filesystem::exists(folder.Flag() / "English.bmp")) << "a usable English file exists";
}

// The name is matched in any case, so both A.ini and B.ini claim to be English. The later one,
// B.ini, moves to index 0, and A.ini stays in the list as an ordinary language ahead of C.ini.
TEST(LanguageScan, OfTwoFilesClaimingEnglishTheLastIsTheReference) {
  ProgramFolder folder;
  WriteLanguageFile(folder.Lang() / "A.ini", langtest::GeneralSection("English / American", "First"));
  WriteLanguageFile(folder.Lang() / "B.ini", langtest::GeneralSection("ENGLISH / american", "Second"));
  WriteLanguageFile(folder.Lang() / "C.ini", langtest::kFrench);
  Language language(folder.Setup());

  ASSERT_EQ(language.Count, 3);
  EXPECT_EQ(language.GetIniFile(0), U16Path(folder.Lang() / "B.ini"));
  EXPECT_EQ(language.GetIniFile(1), U16Path(folder.Lang() / "A.ini"));
  EXPECT_EQ(language.GetIniFile(2), U16Path(folder.Lang() / "C.ini"));
  // English is recognised by the name inside a file, not by the file name, so nothing is written
  // although no English.ini exists.
  EXPECT_FALSE(std::filesystem::exists(folder.Lang() / "English.ini"));
  EXPECT_FALSE(std::filesystem::exists(folder.Flag()));
}

// Here the file name is taken but the content is a valid language file in German. The built-in
// English must not overwrite it, so the list holds Deutsch alone and index 0 is not English.
TEST(LanguageScan, AUsersEnglishIniInAnotherLanguageSurvives) {
  ProgramFolder folder;
  WriteLanguageFile(folder.Lang() / "English.ini", langtest::GeneralSection("Deutsch"));
  const std::string original = ReadText(folder.Lang() / "English.ini");
  Language language(folder.Setup());

  EXPECT_EQ(ReadText(folder.Lang() / "English.ini"), original);
  EXPECT_FALSE(std::filesystem::exists(folder.Flag() / "English.bmp"));
  ASSERT_EQ(language.Count, 1);
  EXPECT_EQ(language.GetName(0), u"Deutsch");
  EXPECT_EQ(language.Current, 0);
}

// The counterpart of the test above: this file has no language name or font, so it does not count
// as a language and its place may be taken.
TEST(LanguageScan, AnEnglishIniThatIsNoLanguageFileIsReplaced) {
  ProgramFolder folder;
  std::filesystem::create_directories(folder.Lang());
  testsupport::WriteText(folder.Lang() / "English.ini", "damaged");
  Language language(folder.Setup());
  EXPECT_EQ(ReadText(folder.Lang() / "English.ini"), EnglishIniData());
  EXPECT_EQ(language.Count, 1);
}

TEST(LanguageScan, AReadOnlyProgramFolderUsesThePrivateDataFolder) {
  const struct {
    const char* name;
    bool emptyFolders;  // LANG/ and FLAG/ exist, empty, in the program folder
    bool dataFolder;    // XDG_DATA_HOME names a folder
  } rows[] = {
      {"no LANG folder", false, true},
      {"empty LANG and FLAG folders", true, true},
      {"and no data folder either", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFolder folder;
    if (row.emptyFolders) {
      std::filesystem::create_directories(folder.Lang());
      std::filesystem::create_directories(folder.Flag());
    }
    // Comes after LANG and FLAG are made, since nothing could be created in the folder afterwards.
    testsupport::MakeReadOnly(folder.App());
    // The parent is handed over because the data folder does not exist yet and has to be created
    // inside it during the run.
    testsupport::GiveToUnprivileged(folder.DataHome().parent_path());
    const std::filesystem::path korvalin = folder.DataHome() / "korvalin";

    // The checks inside report through the returned number, so a failure shows which one it was: 1
    // for the texts from memory, 2 for the list, 3 for the base folder, 4 for a message and 5 for
    // the flag.
    const int result = testsupport::RunUnprivileged([&] {
      if (!row.dataFolder) {
        // HOME has to go as well, because by the XDG convention the data folder defaults to a
        // place below it when XDG_DATA_HOME is not set.
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
      }
      Language language(folder.Setup());
      if (!row.dataFolder) {
        // Nowhere to write: the built-in English texts from memory, never the raw keys.
        const bool fromMemory = language.Count == 1 && language.Current == 0 && language.GetIniFile(0).empty() &&
                                language.GetMessageText(u"SplitEnd") == u"Split completed!" &&
                                language.GetMessageText(u"CueAssocNothing") != u"CueAssocNothing";
        return fromMemory ? 0 : 1;
      }
      if (language.Count != 1 || language.Current != 0) return 2;
      if (language.BaseFolder != U16Path(korvalin) + u"/") return 3;
      if (language.GetMessageText(u"SplitEnd") != u"Split completed!") return 4;
      if (language.GetFlagFile(0) != U16Path(korvalin / "FLAG" / "English.bmp")) return 5;
      return 0;
    });
    EXPECT_EQ(result, 0);
    if (!row.dataFolder) {
      EXPECT_FALSE(std::filesystem::exists(folder.DataHome()));
      continue;
    }
    EXPECT_EQ(ReadText(korvalin / "LANG" / "English.ini"), EnglishIniData());
    EXPECT_EQ(ReadText(korvalin / "FLAG" / "English.bmp"), EnglishFlagData());
    // The folders are made during the run, with access for their owner only.
    EXPECT_EQ(Mode(folder.DataHome()), 0700u);
    EXPECT_EQ(Mode(korvalin), 0700u);
    EXPECT_EQ(Mode(korvalin / "LANG"), 0700u);
    EXPECT_FALSE(std::filesystem::exists(folder.Lang() / "English.ini"));
  }
}

TEST(LanguageScan, AFileEditedOnDiskIsReadAgainAfterARescan) {
  ProgramFolder folder;
  WriteLanguageFile(folder.Lang() / "French.ini", langtest::kFrench);
  Language language(folder.Setup());
  language.SelectLanguage(1);
  // Reading both texts before the edit proves that the old values were loaded, so the later checks
  // really show whether they were replaced.
  ASSERT_EQ(language.GetMessageText(u"SplitEnd"), u"D\u00E9coupage termin\u00E9 !");
  ASSERT_EQ(language.GetTrayText(0), u"Ouverture...");

  // Edits the file through a separate object, so the Language has no way to notice it.
  // NoVersionFound is a key the fixture lacks, which tests that the list of known keys is reloaded
  // along with the texts.
  ProfileFile file(language.GetIniFile(1));
  file.WriteString(u"Messages", u"SplitEnd", u"Fini !");
  file.WriteString(u"TrayIcon", u"TrayIcon_Open", u"Ouvrir...");
  file.WriteString(u"Messages", u"NoVersionFound", u"\u00C0 jour !");

  language.SelectLanguage(1);  // selecting the current language again reloads nothing
  EXPECT_EQ(language.GetMessageText(u"SplitEnd"), u"D\u00E9coupage termin\u00E9 !");

  // The rescan keeps French selected and reads its file again, unlike selecting it a second time.
  language.ScanLanguages();
  EXPECT_EQ(language.Current, 1);
  EXPECT_EQ(language.GetMessageText(u"SplitEnd"), u"Fini !");
  EXPECT_EQ(language.GetMessageText(u"NoVersionFound"), u"\u00C0 jour !");
  EXPECT_EQ(language.GetTrayText(0), u"Ouvrir...");

  // Once the selected file is gone, the old texts are dropped and messages come back as their
  // keys. English texts return only after a language is selected again.
  std::filesystem::remove(folder.Lang() / "French.ini");
  language.ScanLanguages();
  EXPECT_EQ(language.Count, 1);
  EXPECT_EQ(language.GetMessageText(u"SplitEnd"), u"SplitEnd") << "no stale texts of a vanished language";
  language.SelectLanguage(0);
  EXPECT_EQ(language.GetMessageText(u"SplitEnd"), u"Split completed!");
}
