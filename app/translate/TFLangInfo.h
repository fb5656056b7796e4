#pragma once
// The language-information dialog of the translation window: the language's name,
// reading order and default font, and its translator's name, location, mail and page.
// Accept writes the edited values back into the caller's record.
#include <QDialog>

struct LangInfo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFLangInfo : public QDialog {
  Q_OBJECT

public:
  TFLangInfo(QWidget* owner, LangInfo* info);
  // For editing an existing language: its name cannot change.
  void LockName();

  LangInfo* Info;
  QLabel* LBL_wName;
  QLineEdit* TXT_wName;
  QLabel* LBL_iBiDi;
  QComboBox* CMB_iBiDi;
  QLabel* LBL_wFont;
  QLineEdit* TXT_wFont;
  QPushButton* BTN_wFont;
  QLabel* LBL_wAName;
  QLineEdit* TXT_wAName;
  QLabel* LBL_wAZone;
  QLineEdit* TXT_wAZone;
  QLabel* LBL_wAMail;
  QLineEdit* TXT_wAMail;
  QLabel* LBL_wAPage;
  QLineEdit* TXT_wAPage;
  QPushButton* BTN_Accept;
  QPushButton* BTN_Cancel;

private:
  void TXT_Change();
  void BTN_wFontClick();
  void CopyBack();
};
