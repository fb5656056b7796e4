#include "app/dialogs/TTextFileDialog.h"

#include <filesystem>
#include <system_error>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/program/CCodePages.h"
#include "app/program/QtText.h"
#include "app/services/DialogRunner.h"
#include "app/services/FileChooser.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxService.h"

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
  // The dialog greys Open for a name of no file; Open then says so instead.
  if (QAbstractButton* open = OpenButton()) open->installEventFilter(this);
  if (QLineEdit* edit = FileNameEdit()) {
    edit->installEventFilter(this);
    // An edit of the name (typed, pasted, from the box's menu too) comes before the
    // dialog's own handling, which then selects what the new name names.
    if (mode == AcceptOpen) connect(edit, &QLineEdit::textEdited, this, &TTextFileDialog::ForgetSelection);
    // The completion list takes the keys while it shows: Enter there must open the file too.
    if (QCompleter* completer = edit->completer()) completer->popup()->installEventFilter(this);
  }
}

QAbstractButton* TTextFileDialog::OpenButton() const {
  if (acceptMode() != AcceptOpen) return nullptr;
  const auto* buttons = findChild<QDialogButtonBox*>(u"buttonBox"_s);
  return buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
}

QLineEdit* TTextFileDialog::FileNameEdit() const { return findChild<QLineEdit*>(u"fileNameEdit"_s); }

namespace {

bool IsRegularFile(const QString& path) {
  std::error_code error;
  return !path.isEmpty() && std::filesystem::is_regular_file(ToFsPath(FromQString(path)), error);
}

bool IsFolder(const QString& path) {
  std::error_code error;
  return !path.isEmpty() && std::filesystem::is_directory(ToFsPath(FromQString(path)), error);
}

}  // namespace

QString TTextFileDialog::TypedPath() const {
  const QLineEdit* edit = FileNameEdit();
  if (edit == nullptr) return {};
  QString name = edit->text().trimmed();
  // A path copied with its quotes, as some file managers copy it.
  if (name.size() > 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
  if (name.isEmpty()) return {};
  if (name == u"~"_s || name.startsWith(u"~/"_s)) name = QDir::homePath() + name.mid(1);
  return QDir::cleanPath(QDir::isAbsolutePath(name) ? name : directory().absoluteFilePath(name));
}

QString TTextFileDialog::TypedFileOf(const QString& path) const {
  if (IsRegularFile(path)) return path;
  const QString suffix = defaultSuffix();
  const QString completed = path + u'.' + suffix;
  if (!path.isEmpty() && !suffix.isEmpty() && QFileInfo(path).suffix().isEmpty() && IsRegularFile(completed))
    return completed;
  return {};
}

QString TTextFileDialog::TypedFile() const {
  if (QString file = TypedFileOf(TypedPath()); !file.isEmpty()) return file;
  // The dialog writes the name of its one selected entry into the box when the selection
  // changes while the box has no focus, also for an entry of another folder.
  const QStringList selected = selectedFiles();
  const QLineEdit* edit = FileNameEdit();
  if (edit != nullptr && selected.size() == 1 && QFileInfo(selected.first()).fileName() == edit->text().trimmed() &&
      IsRegularFile(selected.first()))
    return selected.first();
  return {};
}

void TTextFileDialog::ForgetSelection() {
  for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
    if (view->objectName() != u"listView"_s && view->objectName() != u"treeView"_s) continue;
    QItemSelectionModel* selection = view->selectionModel();
    if (selection == nullptr || !selection->hasSelection()) continue;
    {
      // Quietly: the dialog would write the entries' names into the box being edited.
      const QSignalBlocker quiet(selection);
      selection->clearSelection();
    }
    view->viewport()->update();
  }
}

void TTextFileDialog::accept() {
  const QString path = TypedPath();
  // The save dialog, and an empty name box, leave the choice to the dialog (the
  // selected entry; a folder is entered).
  if (acceptMode() != AcceptOpen || path.isEmpty()) {
    QFileDialog::accept();
    return;
  }
  if (const QString file = TypedFile(); !file.isEmpty()) {
    CloseCompletion();
    typedChoice_ = file;
    done(Accepted);
    return;
  }
  CloseCompletion();
  if (IsFolder(path)) {
    setDirectory(path);
    if (QLineEdit* edit = FileNameEdit()) edit->clear();
    return;
  }
  ShowNotFound(path);
}

void TTextFileDialog::ShowNotFound(const QString& path) {
  // The file dialog's own words, in its translation.
  const QString text = QCoreApplication::translate(
      "QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.");
  if (MessageBoxService* boxes = GetMessageBoxService())
    boxes->Show(this, FromQString(windowTitle()), FromQString(text.arg(path)), MB_ICONWARNING);
}

bool TTextFileDialog::PassPressOn(const QMouseEvent& press) {
  QWidget* completion = FileNameEdit()->completer()->popup();
  const QPoint global = press.globalPosition().toPoint();
  if (completion->rect().contains(completion->mapFromGlobal(global))) return false;
  QWidget* under = QApplication::widgetAt(global);
  if (under == nullptr || under->window() != this) return false;
  completion->hide();
  // The release that follows goes nowhere once the list has gone, so a button is clicked
  // at once; other controls take the press.
  if (auto* button = qobject_cast<QAbstractButton*>(under)) {
    if (button->isEnabled() && press.button() == Qt::LeftButton) button->click();
    return true;
  }
  QMouseEvent passed(QEvent::MouseButtonPress, under->mapFromGlobal(press.globalPosition()), press.globalPosition(),
                     press.button(), press.buttons(), press.modifiers());
  QCoreApplication::sendEvent(under, &passed);
  return true;
}

void TTextFileDialog::CloseCompletion() {
  const QLineEdit* edit = FileNameEdit();
  if (edit != nullptr && edit->completer() != nullptr) edit->completer()->popup()->hide();
}

bool TTextFileDialog::eventFilter(QObject* watched, QEvent* event) {
  const QLineEdit* edit = FileNameEdit();
  if (event->type() == QEvent::KeyPress && acceptMode() == AcceptOpen && edit != nullptr) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const QWidget* completion = edit->completer() != nullptr ? edit->completer()->popup() : nullptr;
    // Enter in the name box is Open. In the completion list it is Open when the box
    // names a file already; otherwise it completes the entry (a folder to go on in).
    if (enter && (watched == edit || (watched == completion && !TypedFile().isEmpty()))) {
      accept();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress && edit != nullptr && edit->completer() != nullptr &&
      watched == edit->completer()->popup() && PassPressOn(*static_cast<QMouseEvent*>(event)))
    return true;
  if (event->type() == QEvent::EnabledChange && watched == OpenButton() && edit != nullptr) {
    auto* open = static_cast<QAbstractButton*>(watched);
    if (!open->isEnabled() && !edit->text().trimmed().isEmpty()) open->setEnabled(true);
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
