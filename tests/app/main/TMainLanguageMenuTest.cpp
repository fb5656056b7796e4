// The language menu built from a LANG folder of three languages (one flag missing, one
// unreadable), the choice of the language at start and the choosing of another one.
#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QLocale>
#include <QMenu>

#include "app/program/DesktopFont.h"
#include "app/program/AppValues.h"
#include "app/program/FlagPicture.h"
#include "app/program/QtText.h"
#include "language/SystemLanguageName.h"
#include "language/TheLanguage.h"
#include "platform/FilePaths.h"
#include "platform/ProfileFile.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

using testsupport::MainWindowFixture;

// Writes small language files into the test's own program folder, starts the window on them and
// compares the menu with TheLanguage and with the window's LanguageIndex and LanguageName. The
// files have to exist before Start, which reads the list; a later one needs the Refresh item.
// Index 0 is not written here, Deutsch is 1 and Italiano 2, and a language's menu entry lies two
// places after its index.
class MainWindowLanguageMenu : public MainWindowFixture {
protected:
  MainWindowLanguageMenu() {
    std::filesystem::create_directories(dir_ / "program/LANG");
    WriteLanguage("Deutsch", u"Deutsch", u"Arial");
    WriteLanguage("Italiano", u"Italiano", u"Verdana");
    // A flag file that is no picture at all.
    std::filesystem::create_directories(dir_ / "program/FLAG");
    // The text starts with a bitmap's letters BM but has no valid header after them, so the file
    // is found and then fails to load. Italiano gets no flag file, which is the other case.
    testsupport::WriteText(dir_ / "program/FLAG/Deutsch.bmp", "BM not really a bitmap");
  }
  void WriteLanguage(const std::string& file, std::u16string_view name, std::u16string_view font) {
    ProfileFile ini(FromFsPath(dir_.path() / "program/LANG" / (file + ".ini")));
    ini.WriteString(u"General", u"Language", name);
    ini.WriteString(u"General", u"DefaultFont", font);
    ini.WriteInteger(u"General", u"BiDiMode", 0);
    // The language's own name goes into the menu title, so a test can see from "Deutsch &File"
    // which file's texts are in use.
    ini.WriteString(u"MainForm", u"Menu_File", ToU16(name) + u" &File");
  }
  static std::u16string ToU16(std::u16string_view text) { return std::u16string(text); }
  // The language items: the entries between the two separators.
  static QList<QAction*> Items(const TMain& window) { return window.LanguageItems->actions(); }
};

// Brings both pictures to the same size and pixel format, since QImage compares unequal when
// either differs.
QImage IconImage(const QAction* item) { return item->icon().pixmap(NoFlagPicture().size()).toImage().convertToFormat(QImage::Format_RGB32); }

// The index the system's language name gives, or 0 when no language carries it.
int SystemOrFirst() {
  // The result depends on the machine that runs the test, so it is worked out and not fixed. A
  // German system in Germany gives "German (Germany)" to look up; an unknown name gives a negative
  // index and so 0.
  const QLocale system = QLocale::system();
  const std::u16string name = SystemLanguageName(FromQString(QLocale::languageToString(system.language()) + QStringLiteral(" (") +
                                                             QLocale::territoryToString(system.territory()) + QStringLiteral(")")));
  const int index = TheLanguage->IndexOfName(name);
  return index >= 0 ? index : 0;
}

}  // namespace

TEST_F(MainWindowLanguageMenu, OneRadioItemPerLanguageWithItsFlagOrTheNoFlagPicture) {
  const auto window = Start();
  ASSERT_EQ(TheLanguage->Count, 3);
  const QList<QAction*> entries = window->MENU_Lang->actions();
  ASSERT_EQ(entries.size(), 7);
  EXPECT_EQ(entries[0], window->MENU_Lang_Translate);
  EXPECT_EQ(entries[1], window->MENU_Lang_Null1);
  EXPECT_EQ(entries[5], window->MENU_Lang_Null2);
  EXPECT_EQ(entries[6], window->MENU_Lang_Refresh);
  const std::u16string names[] = {TheLanguage->GetName(0), u"Deutsch", u"Italiano"};
  for (int i = 0; i < 3; ++i) {
    QAction* item = entries[i + 2];
    EXPECT_EQ(item->text(), ToQString(names[i]));
    EXPECT_EQ(item->data().toInt(), i);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(item->actionGroup(), window->LanguageItems);
  }
  EXPECT_TRUE(window->LanguageItems->isExclusive());
  const QImage none = NoFlagPicture().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_NE(IconImage(entries[2]), none) << "English has its flag";
  EXPECT_EQ(IconImage(entries[3]), none) << "an unreadable flag";
  EXPECT_EQ(IconImage(entries[4]), none) << "no flag file";
  EXPECT_TRUE(entries[2]->isChecked());
  EXPECT_FALSE(entries[3]->isChecked());

  // Refresh (F5) finds a language added since.
  WriteLanguage("Zulu", u"isiZulu", u"Arial");
  // The file was written after the start, so it shows up through this scan: three items become
  // four, seven entries eight. The items are fetched anew, not taken from the earlier list.
  window->MENU_Lang_Refresh->trigger();
  EXPECT_EQ(Items(*window).size(), 4);
  EXPECT_EQ(window->MENU_Lang->actions().size(), 8);
  EXPECT_TRUE(Items(*window)[0]->isChecked()) << "the language stays";
  EXPECT_TRUE(window->MENU_Lang_Refresh->isEnabled());
}

TEST_F(MainWindowLanguageMenu, TheSavedLanguageCountsOnlyWhenItsNameConfirmsIt) {
  const auto window = Start();
  ASSERT_EQ(TheLanguage->Count, 3);
  const int fallback = SystemOrFirst();
  struct Case {
    const char* what;
    int savedIndex;
    std::u16string savedName;
    int expected;
  } cases[] = {
      {"index confirmed by its name", 2, u"Italiano", 2},
      {"stale index, the name decides", 2, u"Deutsch", 1},
      {"no index, the name", -1, u"Italiano", 2},
      {"a name nobody has", 1, u"Klingon", fallback},
      {"index equal to the count, no name", 3, u"", fallback},
      {"index equal to the count, a name", 3, u"Deutsch", 1},
      {"a name in another case", -1, u"  deutsch ", 1},
  };
  for (const Case& c : cases) {
    window->LanguageIndex = c.savedIndex;
    window->LanguageName = c.savedName;
    // With -1 the choice comes from the saved pair. Index 2 with "Deutsch" does not match
    // Italiano, so the name wins and gives 1. Index 3 equals the count and must not be used to
    // read the list, whose last index is 2. LanguageIndex and LanguageName are then both rewritten
    // to the language found.
    window->ApplyLanguage(-1);
    EXPECT_EQ(window->LanguageIndex, c.expected) << c.what;
    EXPECT_EQ(TheLanguage->Current, c.expected) << c.what;
    EXPECT_EQ(window->LanguageName, TheLanguage->GetName(c.expected)) << c.what;
    EXPECT_TRUE(Items(*window)[c.expected]->isChecked()) << c.what << ": never a separator";
  }
  EXPECT_EQ(window->MENU_File->title(), QStringLiteral("Deutsch &File")) << "the texts of the last one chosen";

  // With no language at all nothing is chosen and nothing changes.
  window->LanguageIndex = 0;
  TheLanguage->Count = 0;
  window->ApplyLanguage(-1);
  EXPECT_EQ(window->LanguageIndex, 0);
  EXPECT_EQ(window->LanguageName, u"Deutsch");
  // Count was set to 0 by hand; the scan restores the list before the window goes down at the end
  // of the test.
  TheLanguage->ScanLanguages();
}

TEST_F(MainWindowLanguageMenu, ChoosingTheCheckedLanguageDoesNothingAndAnotherResetsTheFont) {
  const auto window = Start();
  window->ApplyFont(u"Some Face", 11);
  ASSERT_EQ(window->SavedFontName, u"Some Face");
  // Qt emits triggered even for the checked item of an exclusive group, so the handler itself has
  // to notice that the language is unchanged and leave the font alone.
  Items(*window)[0]->trigger();
  EXPECT_EQ(window->LanguageIndex, 0);
  EXPECT_EQ(window->SavedFontName, u"Some Face") << "the checked language: nothing";
  EXPECT_TRUE(Items(*window)[0]->isChecked());

  Items(*window)[2]->trigger();
  EXPECT_EQ(window->LanguageIndex, 2);
  EXPECT_EQ(window->LanguageName, u"Italiano");
  EXPECT_TRUE(Items(*window)[2]->isChecked());
  EXPECT_FALSE(Items(*window)[0]->isChecked());
  EXPECT_TRUE(window->SavedFontName.empty()) << "the default font again, not stored";
  EXPECT_EQ(UIFontName, DesktopUiFont().Name) << "the desktop's, not the Windows face the language names";
  EXPECT_EQ(window->MENU_File->title(), QStringLiteral("Italiano &File"));
}
