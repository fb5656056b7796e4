/*
 * Lays out a form for one language record, fills it from the record and writes it back on Accept.
 * The constructor builds the widgets, loads the values and only then connects the signals. From
 * there TXT_Change decides whether Accept can be pressed, and CopyBack moves all fields into the
 * record just before the dialog closes. Cancel leaves the record as it was.
 */
#include "app/translate/TFLangInfo.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/program/QtText.h"
#include "app/widgets/NamedWidget.h"
#include "language/model/LangInfo.h"

TFLangInfo::TFLangInfo(QWidget* owner, LangInfo* info) : QDialog(owner), Info(info) {
  setObjectName(QStringLiteral("FLangInfo"));
  auto* grid = new QGridLayout;
  int row = 0;
  // Label and edit come in as references to the member pointers, so the call sets the members
  // themselves. The row number grows only after the edit is placed, which keeps both on one row.
  auto addLine = [&](QLabel*& label, const char* labelName, const char* caption, QLineEdit*& edit,
                     const char* editName) {
    label = MakeNamed<QLabel>(this, labelName, QString::fromUtf8(caption));
    edit = MakeNamed<QLineEdit>(this, editName);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row++, 1);
  };
  addLine(LBL_wName, "LBL_wName", "Language name:", TXT_wName, "TXT_wName");
  LBL_iBiDi = MakeNamed<QLabel>(this, "LBL_iBiDi", QStringLiteral("Text reading order:"));
  CMB_iBiDi = MakeNamed<QComboBox>(this, "CMB_iBiDi");
  // The reading orders 0..3 in words a translator reads at once.
  CMB_iBiDi->addItems({QStringLiteral("Left to right"), QStringLiteral("Right to left"),
                       QStringLiteral("Right to left, alignment not changed"),
                       QStringLiteral("Right to left for reading only")});
  grid->addWidget(LBL_iBiDi, row, 0);
  grid->addWidget(CMB_iBiDi, row++, 1);
  LBL_wFont = MakeNamed<QLabel>(this, "LBL_wFont", QStringLiteral("Default font:"));
  TXT_wFont = MakeNamed<QLineEdit>(this, "TXT_wFont");
  BTN_wFont = MakeNamed<QPushButton>(this, "BTN_wFont", QString::fromUtf8("\xE2\x80\xA6"));
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(TXT_wFont, 1);
  fontRow->addWidget(BTN_wFont);
  grid->addWidget(LBL_wFont, row, 0);
  grid->addLayout(fontRow, row++, 1);
  addLine(LBL_wAName, "LBL_wAName", "Your name/nickname:", TXT_wAName, "TXT_wAName");
  addLine(LBL_wAZone, "LBL_wAZone", "Your location:", TXT_wAZone, "TXT_wAZone");
  addLine(LBL_wAMail, "LBL_wAMail", "Your e-mail:", TXT_wAMail, "TXT_wAMail");
  addLine(LBL_wAPage, "LBL_wAPage", "Your homepage:", TXT_wAPage, "TXT_wAPage");

  BTN_Accept = MakeNamed<QPushButton>(this, "BTN_Accept", QStringLiteral("Accept"));
  BTN_Cancel = MakeNamed<QPushButton>(this, "BTN_Cancel", QStringLiteral("Cancel"));
  BTN_Accept->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BTN_Accept);
  buttons->addWidget(BTN_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // Ties the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  if (Info) {
    TXT_wName->setText(ToQString(Info->Language));
    // A mode outside 0..3 shows as the first entry: 7 selects index 0, and Accept then stores 0.
    CMB_iBiDi->setCurrentIndex(Info->BiDiMode >= 0 && Info->BiDiMode <= 3 ? Info->BiDiMode : 0);
    // The substitute is real text in the field, so Accept stores it even if the user never touched
    // it.
    TXT_wFont->setText(Info->DefaultFont.empty() ? QStringLiteral("Courier new") : ToQString(Info->DefaultFont));
    TXT_wAName->setText(ToQString(Info->AuthorName));
    TXT_wAZone->setText(ToQString(Info->AuthorLocation));
    TXT_wAMail->setText(ToQString(Info->AuthorMail));
    TXT_wAPage->setText(ToQString(Info->AuthorPage));
  }
  // Connected after the fields are filled, so loading them does not trigger TXT_Change; the call
  // at the end sets the button's first state, with or without a record.
  connect(TXT_wName, &QLineEdit::textChanged, this, &TFLangInfo::TXT_Change);
  connect(TXT_wFont, &QLineEdit::textChanged, this, &TFLangInfo::TXT_Change);
  connect(BTN_wFont, &QPushButton::clicked, this, &TFLangInfo::BTN_wFontClick);
  connect(BTN_Accept, &QPushButton::clicked, this, [this] {
    // The record must be complete before accept() ends the dialog, because the caller reads it
    // afterwards.
    CopyBack();
    accept();
  });
  connect(BTN_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  TXT_Change();
}

void TFLangInfo::LockName() {
  // Disabling only stops editing: CopyBack still reads the field and writes the same name back.
  LBL_wName->setEnabled(false);
  TXT_wName->setEnabled(false);
}

void TFLangInfo::TXT_Change() {
  // Trimming serves this test only, so a name of blanks blocks Accept while CopyBack stores the
  // text with its outer blanks.
  BTN_Accept->setEnabled(!TXT_wName->text().trimmed().isEmpty() && !TXT_wFont->text().trimmed().isEmpty());
}

void TFLangInfo::BTN_wFontClick() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, QFont(TXT_wFont->text()), this);
  // Only the family is kept; the size and style picked are dropped.
  if (ok) TXT_wFont->setText(chosen.family());
}

void TFLangInfo::CopyBack() {
  if (!Info) return;
  Info->Language = FromQString(TXT_wName->text());
  Info->BiDiMode = CMB_iBiDi->currentIndex();
  Info->DefaultFont = FromQString(TXT_wFont->text());
  Info->AuthorName = FromQString(TXT_wAName->text());
  Info->AuthorLocation = FromQString(TXT_wAZone->text());
  Info->AuthorMail = FromQString(TXT_wAMail->text());
  Info->AuthorPage = FromQString(TXT_wAPage->text());
}
