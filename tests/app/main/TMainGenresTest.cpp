// The main window's genre field: the list of standard and custom genres in alphabetical
// order without regard to case, the custom genres editor it opens, the genre label's look
// under the mouse, and the About box of the Help menu.
#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/about/TAbout.h"
#include "app/genres/GenreFile.h"
#include "app/genres/TGeneri.h"
#include "app/widgets/ClickableLabel.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

using testsupport::MainWindowFixture;

class MainWindowGenres : public MainWindowFixture {
protected:
  // Follows the fixture's XDG_DATA_HOME, which points to "data" in the test's folder.
  std::filesystem::path GenreFile() const { return dir_ / "data" / "korvalin" / "Custom_Genres.txt"; }
  void WriteGenres(const std::string& lines) {
    // The fixture creates "data" but not the folder below it, and writing the file needs that one.
    // The test calls this before Start(), so that the new window finds the genres.
    std::filesystem::create_directories(GenreFile().parent_path());
    testsupport::WriteText(GenreFile(), lines);
  }
  static QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries.push_back(list->itemText(i));
    return entries;
  }
};

TEST_F(MainWindowGenres, TheListHoldsAnEmptyEntryTheStandardAndTheCustomGenresSortedWithoutRegardToCase) {
  WriteGenres("acid rock\n# remark\nzydeco\n");
  const auto window = Start();
  const QStringList entries = Entries(window->CMB_Genre);
  // One empty entry, 126 standard genres and the two custom ones; the remark line adds none.
  ASSERT_EQ(entries.size(), 1 + 126 + 2);
  EXPECT_TRUE(entries[0].isEmpty());
  // Compares neighbours by the same rule the list should follow, without regard to case. The first
  // comparison includes the empty entry, which has to sort before every name.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (int i = 1; i < entries.size(); ++i)
    EXPECT_LE(collator.compare(entries[i - 1], entries[i]), 0) << entries[i].toStdString();
  const int custom = window->CMB_Genre->findText(QStringLiteral("acid rock"), Qt::MatchExactly);
  // Ends the test if the genre is missing or comes first, because the next line reads the entry
  // before it.
  ASSERT_GT(custom, 0);
  // By plain character codes "a" (0x61) comes after "Z" (0x5A), which would put "acid rock" behind
  // all the capitalised names.
  EXPECT_EQ(entries[custom - 1], QStringLiteral("Acid Punk")) << "not after every capital letter";
  EXPECT_EQ(window->CMB_Genre->itemData(custom).toInt(), CustomGenreNumber);
  const int blues = window->CMB_Genre->findText(QStringLiteral("Blues"), Qt::MatchExactly);
  // A standard genre carries its own number as item data, and for Blues that is 0. Custom genres
  // share the one value CustomGenreNumber.
  EXPECT_EQ(window->CMB_Genre->itemData(blues).toInt(), 0);
  EXPECT_EQ(entries.back(), QStringLiteral("zydeco"));
}

TEST_F(MainWindowGenres, TheEditorOpensFromTheMenuAndTheLabelAndItsNewGenreIsListedAndSelected) {
  const auto window = Start();
  EXPECT_TRUE(window->MENU_Tool_Genres->isEnabled());
  EXPECT_TRUE(window->LBL_Genre->isEnabled());
  // Chosen first, so that the editor has a genre to receive; the step below reads it back from
  // SelectedGenre.
  window->CMB_Genre->setCurrentIndex(window->CMB_Genre->findText(QStringLiteral("Jazz"), Qt::MatchExactly));
  QString caption;
  std::u16string given;
  // Runs while the editor is open, in place of a user. It fills variables of this test by
  // reference, which are read after trigger() has returned.
  dialogs_.steps.push_back([&](QDialog& dialog) {
    auto& editor = static_cast<TGeneri&>(dialog);
    caption = editor.windowTitle();
    given = editor.SelectedGenre;
    editor.TXT_Genre->setText(QStringLiteral("Balkan Brass"));
    editor.BTN_Add->click();
    editor.BTN_Ok->click();
    return true;
  });
  window->MENU_Tool_Genres->trigger();
  // If the editor did not open, the values the step should have filled in mean nothing, so the
  // test ends here.
  ASSERT_EQ(dialogs_.runs, 1);
  EXPECT_EQ(caption, QStringLiteral("Custom genres..."));
  EXPECT_EQ(given, u"Jazz");
  EXPECT_EQ(window->CMB_Genre->currentText(), QStringLiteral("Balkan Brass"));
  const int added = window->CMB_Genre->currentIndex();
  // The new genre is sorted in and not appended: "Balkan" comes before "Ballad", as k comes before
  // l.
  EXPECT_EQ(window->CMB_Genre->itemText(added + 1), QStringLiteral("Ballad"));
  EXPECT_EQ(window->CMB_Genre->itemData(added).toInt(), CustomGenreNumber);

  // Cancelled from the label: the genre shown before stays.
  window->CMB_Genre->setCurrentIndex(window->CMB_Genre->findText(QStringLiteral("Jazz"), Qt::MatchExactly));
  // The one queued step is used up, so this second opening gets no answer and counts as cancelled.
  window->LBL_GenreClick();
  EXPECT_EQ(dialogs_.runs, 2);
  EXPECT_EQ(window->CMB_Genre->currentText(), QStringLiteral("Jazz"));
  // Cancelling leaves the list alone too: the genre added in the first run is still there.
  EXPECT_GE(window->CMB_Genre->findText(QStringLiteral("Balkan Brass"), Qt::MatchExactly), 0);
}

TEST_F(MainWindowGenres, TheGenreLabelTurnsBoldUnderTheMouseOnlyWhileEnabled) {
  const auto window = Start();
  ClickableLabel* label = window->LBL_Genre;
  EXPECT_TRUE(label->font().underline());
  // Both events can live on the stack, because sendEvent() delivers them before it returns.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(label, &enter);
  EXPECT_TRUE(label->font().bold());
  EXPECT_TRUE(label->font().underline());
  // Leaving takes away the bold face but not the underline, so the font must not simply be reset
  // to a plain one.
  QCoreApplication::sendEvent(label, &leave);
  EXPECT_FALSE(label->font().bold());
  EXPECT_TRUE(label->font().underline());
  label->setEnabled(false);
  // Calls the handler directly, so the disabled state has to be respected there and not just in
  // the delivery of mouse events.
  window->LBL_GenreMouseEnter();
  EXPECT_FALSE(label->font().bold());
}

TEST_F(MainWindowGenres, AboutOpensModallyWithTheMenuCaption) {
  const auto window = Start();
  EXPECT_TRUE(window->MENU_Help_About->isEnabled());
  QString caption;
  dialogs_.steps.push_back([&caption](QDialog& dialog) {
    caption = dialog.windowTitle();
    // The cast checks the dialog's real type; for any other dialog the step would answer false.
    return dynamic_cast<TAbout*>(&dialog) != nullptr;
  });
  window->MENU_Help_About->trigger();
  EXPECT_EQ(dialogs_.runs, 1);
  EXPECT_EQ(caption, QStringLiteral("About Morvane..."));
}

}  // namespace
