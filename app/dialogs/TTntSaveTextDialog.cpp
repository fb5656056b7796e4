/*
 * Adds encoding, code-page and line-break rows to the shared save dialog and keeps the choices in
 * public members. Execute calls FillLists, which shows those members in the lists; from then on
 * the change handlers write each new choice back, so it is there for the next run.
 */
#include "app/dialogs/TTntSaveTextDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

TTntSaveTextDialog::TTntSaveTextDialog(QWidget* owner)
    : TTextFileDialog(owner, AcceptSave),
      Label_NLS(new QLabel(u"Line break:"_s, this)),
      Combo_NLS(new QComboBox(this)) {
  Label_NLS->setObjectName(u"Label_NLS"_s);
  Combo_NLS->setObjectName(u"Combo_NLS"_s);
  AddRow(Label_ENC, Combo_ENC);
  AddRow(Label_ACP, Combo_ACP);
  AddRow(Label_NLS, Combo_NLS);
  connect(Combo_ENC, &QComboBox::currentIndexChanged, this, &TTntSaveTextDialog::EncodingChange);
  connect(Combo_NLS, &QComboBox::currentIndexChanged, this, &TTntSaveTextDialog::NewLineChange);
}

void TTntSaveTextDialog::SetEncoding(TextEncoding encoding) {
  if (encoding >= TE_Ansi && encoding <= TE_Utf32BE) Encoding = encoding;
}

void TTntSaveTextDialog::SetNewLine(NewlineMode newLine) {
  if (newLine >= NL_CRLF && newLine <= NL_CR) NewLine = newLine;
}

void TTntSaveTextDialog::FillLists() {
  {
    // Quiet, because clear() reports position -1, for which EncodingChange would overwrite the
    // stored Encoding with TE_Utf16LE before it is selected below.
    const QSignalBlocker quiet(Combo_ENC);
    Combo_ENC->clear();
    Combo_ENC->addItems(
        {u"ANSI"_s, u"UTF8"_s, u"UTF16"_s, u"UTF16 (big-endian)"_s, u"UTF32"_s, u"UTF32 (big-endian)"_s});
    // This list has no detect entry, so positions run one below the enum: ANSI (1) is at 0,
    // big-endian UTF32 (6) at 5.
    Combo_ENC->setCurrentIndex(Encoding - 1);
  }
  {
    const QSignalBlocker quiet(Combo_NLS);
    Combo_NLS->clear();
    Combo_NLS->addItems({u"Windows (CR+LF)"_s, u"Unix/Linux (LF)"_s, u"Macintosh (CR)"_s});
    Combo_NLS->setCurrentIndex(NewLine - 1);
  }
  FillCodePages();
  EnableCodePage(Encoding == TE_Ansi);
}

void TTntSaveTextDialog::EncodingChange(int position) {
  if (position < 0 || position > TE_Utf32BE - 1) {
    Encoding = TE_Utf16LE;
    return;
  }
  Encoding = static_cast<TextEncoding>(position + 1);
  EnableCodePage(Encoding == TE_Ansi);
}

void TTntSaveTextDialog::NewLineChange(int position) {
  NewLine = position >= 0 && position <= NL_CR - 1 ? static_cast<NewlineMode>(position + 1) : NL_CRLF;
}
