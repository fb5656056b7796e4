/*
 * Builds a modal box around a read-only, unwrapped memo in the system's fixed-width font and
 * returns once the dialog runner is done.
 */
#include "app/editors/SheetPreview.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/program/QtText.h"
#include "app/services/DialogRunner.h"
#include "app/texts/ReadingOrder.h"
#include "app/widgets/NamedWidget.h"

void ShowSheetPreview(QWidget* owner, const QString& caption, std::u16string_view text) {
  // The box lives on the stack and owns the memo and buttons as children, so they are destroyed
  // with it on return.
  QDialog box(owner);
  box.setObjectName(QStringLiteral("SheetPreview"));
  box.setWindowTitle(caption);
  auto* memo = MakeNamed<QPlainTextEdit>(&box, "Memo");
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo->setPlainText(ToQString(text));
  KeepLeftToRight(memo);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
  // A Close button has the reject role, so pressing it emits rejected().
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(memo);
  layout->addWidget(buttons);
  box.resize(640, 420);
  GetDialogRunner().Run(box);
}
