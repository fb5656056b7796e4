// The disc's comment, year and genre boxes: filled from the sheet's REM COMMENT, DATE
// and GENRE where it has them (else from the tags the detection found), marked as an
// edit of the sheet when the user changes them, and written back into the sheet by Save.
#include "app/main/TMain.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/program/QtText.h"
#include "sheetwork/sheet/DiscRemFields.h"

namespace {

// The year box holds at most five characters: a date shows its year.
QString YearText(const std::u16string& date) {
  const int year = LeadingYear(date);
  return year >= 0 ? QString::number(year) : ToQString(date).left(5);
}

void SelectGenre(QComboBox* combo, const QString& genre) {
  const int index = genre.isEmpty() ? -1 : combo->findText(genre, Qt::MatchFixedString);
  combo->setCurrentIndex(index);
  // A genre the list lacks still shows: the box can be typed in.
  if (index < 0) combo->setEditText(genre);
}

}  // namespace

void TMain::FillDiscFields() {
  const CUE_Sheet& sheet = SheetParser;
  TXT_Comment->setText(HasSheetRem(sheet, RemComment) ? ToQString(SheetRemValue(sheet, RemComment))
                                                      : ToQString(DiscTags.Comment));
  if (HasSheetRem(sheet, RemDate)) {
    TXT_Year->setText(YearText(SheetRemValue(sheet, RemDate)));
  } else {
    TXT_Year->setText(DiscTags.Year < 0 ? QString() : QString::number(DiscTags.Year));
  }
  SelectGenre(CMB_Genre, HasSheetRem(sheet, RemGenre) ? ToQString(SheetRemValue(sheet, RemGenre))
                                                      : ToQString(DiscTags.Genre));
  DiscFieldsShown = CurrentDiscFields();
}

std::array<std::u16string, 3> TMain::CurrentDiscFields() const {
  return {FromQString(TXT_Comment->text().trimmed()), FromQString(TXT_Year->text().trimmed()),
          FromQString(CMB_Genre->currentText().trimmed())};
}

void TMain::StoreDiscFields() {
  // Only a box the user changed is written: one left alone keeps the sheet's own line
  // (a full date stays a full date) and tags found in the audio do not become lines.
  const std::array<std::u16string, 3> now = CurrentDiscFields();
  const std::array<std::u16string_view, 3> names = {RemComment, RemDate, RemGenre};
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i] != DiscFieldsShown[i]) SetSheetRemValue(SheetParser, names[i], now[i]);
  }
  DiscFieldsShown = now;
}

void TMain::DiscFieldEdited() {
  if (IsLoaded() && CanClose && CurrentDiscFields() != DiscFieldsShown) MarkSheetModified();
}
