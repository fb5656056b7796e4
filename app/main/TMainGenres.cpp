// The main window's genre field: the genre list of standard and custom genres, the custom
// genres editor it opens, and the look of its link label.
#include <algorithm>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QVariant>

#include "app/genres/GenreFile.h"
#include "app/genres/GenreRules.h"
#include "app/genres/TGeneri.h"
#include "app/genres/TGeneriTexts.h"
#include "app/main/TMain.h"
#include "app/program/QtText.h"
#include "app/services/DialogRunner.h"
#include "app/widgets/ClickableLabel.h"
#include "baselib/tags/GenreTable.h"

// Fills the genre box from the built-in table and the custom genre file, and opens the editor for
// custom genres. The file is read anew on each fill, so EditGenres refills the box once the editor
// has closed and then finds the wanted genre again by its text, because refilling drops the
// selection. The mouse handlers only restyle the link label.
void TMain::FillGenreCombo() {
  struct Entry {
    QString Name;
    QVariant Number;
  };
  // The blank entry has an invalid QVariant as its number, which keeps it apart from genre 0.
  std::vector<Entry> entries{{QString(), QVariant()}};
  for (int number = 0; number < GenreCount; ++number)
    entries.push_back({ToQString(GenreTable[static_cast<size_t>(number)]), number});
  std::vector<std::u16string> custom;
  LoadGenreFile(CustomGenresPath(), &custom);
  for (const std::u16string& genre : custom) entries.push_back({ToQString(genre), CustomGenreNumber});
  const QCollator collator = GenreCollator();
  // Stable, so a custom genre that compares equal to a standard one stays behind it.
  std::stable_sort(entries.begin(), entries.end(),
                   [&collator](const Entry& a, const Entry& b) { return collator.compare(a.Name, b.Name) < 0; });
  CMB_Genre->clear();
  for (const Entry& entry : entries) CMB_Genre->addItem(entry.Name, entry.Number);
}

void TMain::EditGenres() {
  const QString previous = CMB_Genre->currentText();
  QString genre = previous;
  {
    TGeneri editor(this);
    ApplyTexts(&editor);
    editor.setWindowTitle(MENU_Tool_Genres->text().remove(QLatin1Char('&')));
    editor.SelectedGenre = FromQString(previous);
    GetDialogRunner().Run(editor);
    if (!editor.SelectedGenre.empty()) genre = ToQString(editor.SelectedGenre);
  }
  FillGenreCombo();
  const int index = CMB_Genre->findText(genre, Qt::MatchExactly);
  CMB_Genre->setCurrentIndex(index);
  // A genre typed by hand that matches no entry gives -1, and its text is cleared.
  if (index < 0) CMB_Genre->setEditText(QString());
}

void TMain::LBL_GenreMouseEnter() {
  if (!LBL_Genre->isEnabled()) return;
  QFont font = LBL_Genre->font();
  font.setBold(true);
  font.setUnderline(true);
  LBL_Genre->setFont(font);
}

// Not guarded by isEnabled, so the bold goes even if the label was disabled under the mouse.
void TMain::LBL_GenreMouseLeave() {
  QFont font = LBL_Genre->font();
  font.setBold(false);
  font.setUnderline(true);
  LBL_Genre->setFont(font);
}
