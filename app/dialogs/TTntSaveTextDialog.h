#pragma once
// The dialog through which the user saves a text file: encoding, code page (for ANSI)
// and line break.
#include "app/dialogs/TTextFileDialog.h"
#include "baselib/text/CTextFile.h"

class TTntSaveTextDialog : public TTextFileDialog {
  Q_OBJECT

public:
  explicit TTntSaveTextDialog(QWidget* owner);

  // Stored only for 1 (ANSI) to 6.
  void SetEncoding(TextEncoding encoding);
  // Stored only for 1 to 3.
  void SetNewLine(NewlineMode newLine);

  TextEncoding Encoding = TE_Utf16LE;
  NewlineMode NewLine = NL_CRLF;
  QLabel* Label_NLS;
  QComboBox* Combo_NLS;

protected:
  void FillLists() override;

private:
  void EncodingChange(int position);
  void NewLineChange(int position);
};
