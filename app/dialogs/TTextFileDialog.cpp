#include "app/dialogs/TTextFileDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "app/program/CCodePages.h"
#include "app/program/QtText.h"
#include "app/services/DialogRunner.h"
#include "app/services/FileChooser.h"

using namespace Qt::StringLiterals;

TTextFileDialog::TTextFileDialog(QWidget* owner, AcceptMode mode)
    : QFileDialog(owner),
      Label_ACP(new QLabel(u"Codepage:"_s, this)),
      Label_ENC(new QLabel(u"Encoding:"_s, this)),
      Combo_ACP(new QComboBox(this)),
      Combo_ENC(new QComboBox(this)) {
  // Qt's own dialog, not the desktop's: its grid is where the added rows go.
  setOption(DontUseNativeDialog, true);
  setAcceptMode(mode);
  setFileMode(mode == AcceptOpen ? ExistingFile : AnyFile);
  Label_ACP->setObjectName(u"Label_ACP"_s);
  Label_ENC->setObjectName(u"Label_ENC"_s);
  Combo_ACP->setObjectName(u"Combo_ACP"_s);
  Combo_ENC->setObjectName(u"Combo_ENC"_s);
  connect(Combo_ACP, &QComboBox::currentIndexChanged, this, &TTextFileDialog::CodePageChange);
}

QGridLayout* TTextFileDialog::Grid() const { return qobject_cast<QGridLayout*>(layout()); }

void TTextFileDialog::AddRow(QLabel* label, QWidget* field) {
  QGridLayout* grid = Grid();
  if (grid == nullptr) return;
  // Column 0 holds the dialog's labels, column 1 its file-name and file-type fields.
  const int row = grid->rowCount();
  grid->addWidget(label, row, 0);
  grid->addWidget(field, row, 1);
  label->setBuddy(field);
}

void TTextFileDialog::SetTitle(const std::u16string& title) { setWindowTitle(ToQString(title)); }

void TTextFileDialog::SetFilter(const std::u16string& filter) {
  setNameFilters(QtFileFilter(filter).split(u";;"_s, Qt::SkipEmptyParts));
}

void TTextFileDialog::SetDefaultExtension(const std::u16string& extension) {
  QString suffix = ToQString(extension);
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  setDefaultSuffix(suffix);
}

void TTextFileDialog::SetFilterIndex(int index) { filterIndex_ = index; }

void TTextFileDialog::SetCodePage(int codePage) {
  if (CodePages().IndexOfCodePage(codePage) >= 0) CodePage = codePage;
}

void TTextFileDialog::FillCodePages() {
  const QSignalBlocker quiet(Combo_ACP);
  Combo_ACP->clear();
  const CCodePages& pages = CodePages();
  for (int i = 0; i < pages.Count(); ++i) Combo_ACP->addItem(ToQString(pages.GetItem(i)->Name));
  Combo_ACP->setCurrentIndex(pages.IndexOfCodePage(CodePage));
}

void TTextFileDialog::EnableCodePage(bool enabled) {
  Combo_ACP->setEnabled(enabled);
  Label_ACP->setEnabled(enabled);
}

void TTextFileDialog::CodePageChange(int position) {
  const CodePageEntry* entry = CodePages().GetItem(position);
  if (entry == nullptr) {
    CodePage = 0;
    return;
  }
  CodePage = entry->CodePage;
  CodePageChosen();
}

bool TTextFileDialog::Execute() {
  const QStringList filters = nameFilters();
  if (!filters.isEmpty()) selectNameFilter(filters.value(filterIndex_ > 1 ? filterIndex_ - 1 : 0, filters.first()));
  FillLists();
  const bool confirmed = GetDialogRunner().Run(*this);
  Closed();
  fileName_.clear();
  if (!confirmed) return false;
  fileName_ = FromQString(selectedFiles().value(0));
  return !fileName_.empty();
}
