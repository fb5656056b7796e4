#pragma once
// The disc editor: performer, title, songwriter and, among the advanced rows, catalog,
// CD-text file and the REM comments of the working sheet. OK writes back only what
// changed and tells the caller through Modified.
#include <string>

#include "app/editors/CueEditorWindow.h"

class CUE_Sheet;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TEditDisk : public CueEditorWindow {
  Q_OBJECT

public:
  explicit TEditDisk(QWidget* owner);

  // Loads the sheet (none: the fields keep what they showed and OK changes nothing) and
  // runs the window modally: QDialog::Accepted or QDialog::Rejected.
  int Execute(CUE_Sheet* sheet);
  void LoadSheet(CUE_Sheet* sheet);
  // The sheet as it would read with the edited values; empty without a sheet.
  std::u16string PreviewText() const;

  CUE_Sheet* Sheet = nullptr;

  QLabel* LBL_Artist;
  QLineEdit* TXT_Artist;
  QLabel* LBL_Title;
  QLineEdit* TXT_Title;
  QLabel* LBL_Author;
  QLineEdit* TXT_Author;
  QLabel* LBL_Catalog;
  QLineEdit* TXT_Catalog;
  QLabel* LBL_CDText;
  QLineEdit* TXT_CDText;
  QLabel* LBL_Comment;
  QPlainTextEdit* TXT_Comment;

protected:
  void BTN_OkClick() override;
  void BTN_PreviewClick() override;

private:
  void PutEditsInto(CUE_Sheet& sheet) const;
};
