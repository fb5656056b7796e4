// The main window's texts from the language, and the language chosen at start from the
// saved index and name.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "app/main/TTrackGrid.h"
#include "app/program/QtText.h"
#include "app/settings/TMyRegistry.h"
#include "language/LanguageFileMarker.h"
#include "language/TheLanguage.h"
#include "platform/FilePaths.h"
#include "platform/ProfileFile.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

using testsupport::MainWindowFixture;

// Starts real windows against language files and saved settings written into the fixture's own
// folders, then reads the labels back. The order of steps counts: the language file must exist
// before a start, an index is learnt from a first start, the choice is stored, and only the next
// window shows its effect.
class MainWindowTexts : public MainWindowFixture {
protected:
  // A German language file beside the program (listed after English), with some of the
  // window's keys.
  void WriteGermanLanguage() {
    std::filesystem::create_directories(dir_ / "program/LANG");
    ProfileFile file(FromFsPath(dir_ / "program/LANG/Tedesco.ini"));
    file.WriteString(u"General", u"Language", u"Deutsch");
    file.WriteString(u"General", u"DefaultFont", u"DejaVu Sans");
    file.WriteInteger(u"General", u"BiDiMode", 0);
    file.WriteString(u"MainForm", u"Menu_File", u"&Datei");
    file.WriteString(u"MainForm", u"Menu_File_SaveAs", u"Kopie &speichern unter...");
    // The two %s take the disc's value and then the track's, and %.2d in the next key pads to two
    // digits, so track 2 reads "Titel 02 bearbeiten".
    file.WriteString(u"MainForm", u"Popup_TopSwapOne", u"Tausche [%s] mit [%s]");
    file.WriteString(u"MainForm", u"Popup_GridModify", u"Titel %.2d bearbeiten");
    file.WriteString(u"MainForm", u"Case_1", u"Jedes Wort Gross");
    file.WriteString(u"MainForm", u"ButtonSplit", u"Teilen!");
    file.WriteString(u"Shared", u"FieldTrack", u"Titel");
    file.WriteString(u"Shared", u"FieldArtist", u"Interpret");
    file.WriteString(u"Shared", u"ButtonAdd", u"Neu");
  }

  void StoreLanguage(int index, std::u16string_view name) {
    // Index and name are separate values, so a test can store a pair that disagrees; -1 serves as
    // "no index".
    const auto store = OpenSettingsKey(u"Main");
    store->TryWriteInteger(u"Lang_Pos", index);
    store->TryWriteString(u"Lang_Txt", name);
  }

  // The index the text manager gives a language name (the list as the window builds it).
  int IndexOf(std::u16string_view name) {
    // The window is started only so that the language list is built, and it is gone again when the
    // method returns. The index has to be asked for after this line.
    const auto window = Start();
    return TheLanguage->IndexOfName(name);
  }
};

}  // namespace

TEST_F(MainWindowTexts, TheChosenLanguageGivesTheWindowItsTexts) {
  WriteGermanLanguage();
  const int german = IndexOf(u"Deutsch");
  ASSERT_GE(german, 0);
  StoreLanguage(german, u"Deutsch");
  // A choice other than 0, stored before the start, so that filling the case lists with new texts
  // can be seen to keep the selection.
  OpenSettingsKey(u"Main")->TryWriteInteger(u"CaseFile", 1);

  const auto window = Start();
  EXPECT_EQ(window->LanguageIndex, german);
  EXPECT_EQ(window->MENU_File->title(), QStringLiteral("&Datei"));
  EXPECT_EQ(window->BTN_Split->text(), QStringLiteral("Teilen!"));
  // Column headings and field labels draw on the same "Shared" keys; the label adds its own colon,
  // the heading does not.
  EXPECT_EQ(window->Grid->horizontalHeaderItem(1)->text(), QStringLiteral("Titel"));
  EXPECT_EQ(window->FIX_CueArtist->text(), QStringLiteral("Interpret:")) << "with a colon";
  EXPECT_EQ(window->CMB_CaseFile->itemText(1), QStringLiteral("Jedes Wort Gross"));
  EXPECT_EQ(window->CMB_CaseTags->itemText(1), QStringLiteral("Jedes Wort Gross"));
  EXPECT_EQ(window->CMB_CaseFile->currentIndex(), 1) << "the case choice stays";
  EXPECT_EQ(window->BTN_AddMask->property(MaskButtonHint).toString(), QStringLiteral("Neu"));
  // A key the language lacks comes from English behind the marker.
  EXPECT_EQ(FromQString(window->MENU_Edit->title()), std::u16string(LanguageFileMarker) + u"&Edit");

  // The member formats reach the items that name the disc and the tracks.
  OpenThreeTracks(*window);
  // Rows count from 0, so row 1 is the second track and the text below says 02. The formats are
  // filled by MENU_EditClick for the current row, hence the cell is chosen first.
  window->Grid->setCurrentCell(1, 0);
  window->MENU_EditClick();
  // In Qt action texts a doubled ampersand shows as one; a single one would mark a shortcut letter
  // instead.
  EXPECT_EQ(window->MENU_Edit_SwapDisk->text(), QStringLiteral("Tausche [Disc Artist] mit [Rock && Roll]"));
  EXPECT_EQ(window->MENU_Edit_ModTrack->text(), QStringLiteral("Titel 02 bearbeiten"));

  const QList<QAction*> items = window->LanguageItems->actions();
  // One menu item per language, in list order; checked before the list index is used to pick an
  // item.
  ASSERT_EQ(items.size(), TheLanguage->Count);
  EXPECT_TRUE(items[german]->isChecked());
  EXPECT_EQ(items[german]->text(), QStringLiteral("Deutsch"));
}

TEST_F(MainWindowTexts, TheSavedIndexCountsOnlyWhenItsNameConfirmsIt) {
  WriteGermanLanguage();
  const int german = IndexOf(u"Deutsch");
  // The cases need German away from 0: index 0 stands for another language, and a result of 0 must
  // mean the fallback.
  ASSERT_GT(german, 0) << "English comes first";
  const int other = 0;
  struct Case {
    const char* what;
    int index;
    std::u16string name;
    int expected;
  };
  // The name decides. With German at 1, the pair 0 and "Deutsch" gives 1, while 1 and "Klingon"
  // gives 0 although the index itself is valid.
  const Case cases[] = {
      {"index and name agree", german, u"Deutsch", german},
      {"the index of another language", other, u"Deutsch", german},
      {"an index past the list", 7, u"Deutsch", german},
      {"no index, a name", -1, u"Deutsch", german},
      // Neither the name nor the test machine's language (C or English) is German.
      {"an unknown name: the first language", german, u"Klingon", 0},
  };
  for (const Case& c : cases) {
    StoreLanguage(c.index, c.name);
    // The stored pair is read at start, so each case needs a window of its own.
    const auto window = Start();
    EXPECT_EQ(window->LanguageIndex, c.expected) << c.what;
    EXPECT_EQ(window->LanguageName, TheLanguage->GetName(window->LanguageIndex)) << c.what;
  }
}

TEST_F(MainWindowTexts, ChoosingAnotherLanguageRelabelsTheWindow) {
  WriteGermanLanguage();
  const auto window = Start();
  const int german = TheLanguage->IndexOfName(u"Deutsch");
  // Picks an index that is not German's: 0 as a rule, 1 if German itself is at 0.
  const int english = german == 0 ? 1 : 0;
  // Going to English first makes the later step to German a real change, whatever language the
  // window started in.
  window->MENU_Lang_Select(english);
  EXPECT_EQ(window->MENU_File->title(), QStringLiteral("&File"));
  // Triggering the menu item also tests its connection to the language change, which the direct
  // call above passes by.
  window->LanguageItems->actions()[german]->trigger();
  EXPECT_EQ(window->LanguageIndex, german);
  EXPECT_EQ(window->MENU_File->title(), QStringLiteral("&Datei"));
  EXPECT_EQ(window->SavedFontSize, -1) << "the new language's default font is no saved font";
}

TEST_F(MainWindowTexts, ARightToLeftLanguageMirrorsTheWindowAndEnglishTurnsItBack) {
  std::filesystem::create_directories(dir_ / "program/LANG");
  {
    // The inner block ends the file object's life before a window starts and reads the folder.
    ProfileFile file(FromFsPath(dir_ / "program/LANG/Zarabi.ini"));
    file.WriteString(u"General", u"Language", u"Arabi");
    file.WriteString(u"General", u"DefaultFont", u"DejaVu Sans");
    file.WriteInteger(u"General", u"BiDiMode", 1);
  }
  // Without an index the name alone has to find the language.
  StoreLanguage(-1, u"Arabi");
  const auto window = Start();
  ASSERT_EQ(window->LanguageName, u"Arabi");
  EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
  // Checked apart from the window, because a Qt child with a layout direction of its own does not
  // follow its parent.
  EXPECT_EQ(window->Grid->layoutDirection(), Qt::RightToLeft);
  window->MENU_Lang_Select(0);
  EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(window->Grid->layoutDirection(), Qt::LeftToRight);
}
