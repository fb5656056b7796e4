#include "app/dialogs/TTextFileDialog.h"

#include <filesystem>
#include <system_error>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "app/program/CCodePages.h"
#include "app/program/QtText.h"
#include "app/services/DialogRunner.h"
#include "app/services/FileChooser.h"
#include "platform/FilePaths.h"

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
  installEventFilter(this);
  if (QLineEdit* edit = FileNameEdit()) {
    edit->installEventFilter(this);
    // The completion list takes the keys while it shows: Enter there must open the file too.
    if (QCompleter* completer = edit->completer()) completer->popup()->installEventFilter(this);
  }
}

QLineEdit* TTextFileDialog::FileNameEdit() const { return findChild<QLineEdit*>(u"fileNameEdit"_s); }

QString TTextFileDialog::TypedFile() const {
  const QLineEdit* edit = FileNameEdit();
  if (edit == nullptr) return {};
  QString name = edit->text().trimmed();
  if (name.isEmpty()) return {};
  if (name == u"~"_s || name.startsWith(u"~/"_s)) name = QDir::homePath() + name.mid(1);
  const QString path = QDir::cleanPath(QDir::isAbsolutePath(name) ? name : directory().absoluteFilePath(name));
  std::error_code error;
  return std::filesystem::is_regular_file(ToFsPath(FromQString(path)), error) ? path : QString();
}

bool TTextFileDialog::AcceptTypedFile() {
  if (acceptMode() != AcceptOpen) return false;
  const QString path = TypedFile();
  if (path.isEmpty()) return false;
  CloseCompletion();
  typedChoice_ = path;
  QDialog::done(Accepted);
  return true;
}

void TTextFileDialog::CloseCompletion() {
  const QLineEdit* edit = FileNameEdit();
  if (edit != nullptr && edit->completer() != nullptr) edit->completer()->popup()->hide();
}

bool TTextFileDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QLineEdit* edit = FileNameEdit();
    const bool inNameBox = edit != nullptr && (watched == edit || (edit->completer() != nullptr &&
                                                                   watched == edit->completer()->popup()));
    if (inNameBox && (key == Qt::Key_Return || key == Qt::Key_Enter) && AcceptTypedFile()) return true;
  }
  if (watched == this && event->type() == QEvent::Hide) CloseCompletion();
  return QFileDialog::eventFilter(watched, event);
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
  typedChoice_.clear();
  const bool confirmed = GetDialogRunner().Run(*this);
  CloseCompletion();
  Closed();
  fileName_.clear();
  if (!confirmed) return false;
  fileName_ = FromQString(typedChoice_.isEmpty() ? selectedFiles().value(0) : typedChoice_);
  return !fileName_.empty();
}
