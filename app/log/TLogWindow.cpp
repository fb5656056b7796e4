/*
 * Shows a log as a three-column list with a count of lines for each level, and lets the user sort,
 * copy, open, save and clear it. ShowLog copies the log into list rows, and from then on the rows
 * are the only data: saving, sorting and relabelling all read them. Each row keeps its level as a
 * number beside the visible caption, so changed texts do not disturb sorting or counting.
 * SortState holds the sorted column plus one, negative for descending, and SortCompare must match
 * it; LogColumnClick sets both before it calls SortList.
 */
#include "app/log/TLogWindow.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dialogs/TTntOpenTextDialog.h"
#include "app/dialogs/TTntOpenTextDialogTexts.h"
#include "app/dialogs/TTntSaveTextDialog.h"
#include "app/dialogs/TTntSaveTextDialogTexts.h"
#include "app/log/LogSeverityIcons.h"
#include "app/log/ReportListDelegate.h"
#include "app/program/AppValues.h"
#include "app/program/CCodePages.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/texts/ReadingOrder.h"
#include "language/TheLanguage.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/MessageBoxService.h"
#include "platform/Numbers.h"

using namespace Qt::StringLiterals;

namespace {

// The item data slot for the level's number; the caption in the same cell changes with the
// language and could not be read back.
constexpr int kLevelRole = Qt::UserRole;
constexpr int kLevels = 4;
constexpr char16_t kLogFilter[] = u"Korvalin log file (*.log)|*.log";
constexpr char16_t kLogExtension[] = u".log";
// A fixed text, shown as it stands unless a language gives the key a translation.
constexpr char16_t kSaveFailedKey[] = u"Unable to save the log file!\\n\\n[%s]";

int LevelOf(const QTreeWidgetItem& item) { return item.data(TLogWindow::SeverityColumn, kLevelRole).toInt(); }

// A Line cell as a number: nothing for a text that is not a whole decimal number.
std::optional<int64_t> LineNumberOf(const QTreeWidgetItem& item) {
  return ParseInt(FromQString(item.text(TLogWindow::LineColumn)));
}

// Gives -1 for a cell that holds no number or one beyond the range of int, such as 3000000000.
// ShowLog displays -1 as NoneText, so a row without a line number survives saving and loading.
int LineValueOf(const QTreeWidgetItem& item) {
  const std::optional<int64_t> number = LineNumberOf(item);
  return number && *number >= INT_MIN && *number <= INT_MAX ? static_cast<int>(*number) : -1;
}

// Reduces a 64-bit difference to -1, 0 or 1, because casting it to int could lose its sign.
int Sign(int64_t difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

// The texts of the sorted column (1 the captions, 2 the descriptions, 3 the lines).
std::pair<QString, QString> GetSortTexts(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int state) {
  // The sign is only the direction: states 2 and -2 both mean column 1.
  const int column = std::abs(state) - 1;
  return {first.text(column), second.text(column)};
}

std::string AnsiUpperKey(const QString& text) {
  std::string bytes = EncodeCodePage(FromQString(text), CodePages().AnsiCodePage());
  for (char& byte : bytes) {
    // Only the letters a to z are raised; an accented letter keeps its bytes, so its two cases
    // compare as different.
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return bytes;
}

// Byte by byte, as unsigned values; a text that is the start of the other comes first.
int CompareBytes(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return Sign(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
}

QString WithoutAmpersands(QString caption) { return caption.remove(u'&'); }

}  // namespace

TLogWindow::TLogWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      Log(new QTreeWidget(this)),
      Status(new QStatusBar(this)),
      Pop(new QMenu(this)) {
  setObjectName(u"LogWindow"_s);
  setWindowTitle(u"Log Window"_s);
  DesignLeftToRight(this);
  resize(492, 200);
  QFont design(u"MS Sans Serif"_s);
  design.setPixelSize(11);
  setFont(design);

  Log->setObjectName(u"Log"_s);
  Log->setColumnCount(3);
  Log->setRootIsDecorated(false);
  Log->setUniformRowHeights(true);
  Log->setAllColumnsShowFocus(true);
  Log->setSelectionMode(QAbstractItemView::SingleSelection);
  Log->setSelectionBehavior(QAbstractItemView::SelectRows);
  Log->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Log->setFrameShape(QFrame::NoFrame);
  Log->setSortingEnabled(false);  // ordered only by this window's own sorts
  // The delegate is owned by the list, since a view does not take ownership of the delegate it is
  // given.
  Log->setItemDelegate(new ReportListDelegate(Log));
  Log->setContextMenuPolicy(Qt::CustomContextMenu);
  QHeaderView* header = Log->header();
  header->setSectionsClickable(true);
  header->setMinimumSectionSize(10);
  // The description in the middle takes the spare width instead, while the columns beside it keep
  // their own sizes.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
  header->resizeSection(SeverityColumn, 125);
  header->resizeSection(LineColumn, 74);
  Log->headerItem()->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
  KeepLeftToRight(Log);

  Status->setObjectName(u"Status"_s);
  Status->setSizeGripEnabled(false);
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i] = new QLabel(Status);
    panels_[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
    panels_[i]->setFixedWidth(50);
    // Only the last panel gets a stretch factor, so it takes the space that the others leave.
    Status->addWidget(panels_[i], i + 1 == panels_.size() ? 1 : 0);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Log, 1);
  layout->addWidget(Status);

  Pop->setObjectName(u"Pop"_s);
  const auto addItem = [this](const char* name, const QString& caption, const QKeySequence& shortcut, const char* icon,
                              void (TLogWindow::*handler)()) {
    QAction* item = Pop->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(shortcut);
    // The shortcuts act only while this window or one of its children has the focus, so they do
    // not take the same keys from other windows.
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(item, &QAction::triggered, this, handler);
    addAction(item);  // the shortcuts work without the menu open
    return item;
  };
  const auto addSeparator = [this](const char* name) {
    QAction* separator = Pop->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
  };
  POP_Show = addItem("POP_Show", u"Show full message..."_s, QKeySequence(Qt::Key_F1), "dialog-information",
                     &TLogWindow::POP_ShowClick);
  POP_Copy = addItem("POP_Copy", u"Copy description to clipboard"_s, QKeySequence(Qt::CTRL | Qt::Key_C), "edit-copy",
                     &TLogWindow::POP_CopyClick);
  POP_Null1 = addSeparator("POP_Null1");
  POP_Open = addItem("POP_Open", u"Open log file..."_s, QKeySequence(Qt::CTRL | Qt::Key_O), "document-open",
                     &TLogWindow::POP_OpenClick);
  POP_Save = addItem("POP_Save", u"Save log file as..."_s, QKeySequence(Qt::CTRL | Qt::Key_S), "document-save-as",
                     &TLogWindow::POP_SaveClick);
  POP_Null2 = addSeparator("POP_Null2");
  POP_Clear = addItem("POP_Clear", u"Clear log"_s, QKeySequence(), "edit-clear", &TLogWindow::POP_ClearClick);

  connect(header, &QHeaderView::sectionClicked, this, &TLogWindow::LogColumnClick);
  connect(Log, &QTreeWidget::itemActivated, this, [this] { LogDblClick(); });
  connect(Log, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Pop->popup(Log->viewport()->mapToGlobal(at)); });
  connect(Pop, &QMenu::aboutToShow, this, &TLogWindow::PopPopup);
}

QString TLogWindow::SeverityCaption(int level) const {
  // Levels 1 to 3 use entries 0 to 2 of SeverityTexts; any other level reads as NoneText.
  return ToQString(level >= 1 && level <= 3 ? SeverityTexts[static_cast<size_t>(level - 1)] : NoneText);
}

QString TLogWindow::PanelText(int panel) const {
  return panel >= 0 && panel < kLevels ? panels_[static_cast<size_t>(panel)]->text() : QString();
}

QTreeWidgetItem* TLogWindow::SelectedItem() const {
  const QList<QTreeWidgetItem*> selected = Log->selectedItems();
  // The list allows a single selection, so the first item is the only one.
  return selected.isEmpty() ? nullptr : selected.first();
}

// A null log keeps the present rows and only refreshes the counts and the order before bringing
// the window forward. The rows hold copies of the texts, so the log may be destroyed after the
// call.
void TLogWindow::ShowLog(const TextLineLog* log) {
  if (log != nullptr) {
    Counts.fill(0);
    Log->clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < log->Count(); ++i) {
      int level = log->GetLevel(i);
      // Every stored level lies in 0 to 3 from here on; Counts here and the box types in
      // LogDblClick are indexed with it unchecked.
      if (level < 0 || level >= kLevels) level = 0;
      ++Counts[static_cast<size_t>(level)];
      auto* item = new QTreeWidgetItem;
      item->setData(SeverityColumn, kLevelRole, level);
      item->setIcon(SeverityColumn, LogSeverityIcon(level));
      item->setText(SeverityColumn, SeverityCaption(level));
      const QString description = ToQString(*log->GetLine(i));
      item->setText(DescriptionColumn, description);
      // The whole text wherever the mouse rests on the row, however narrow the column.
      for (int column = SeverityColumn; column <= LineColumn; ++column) item->setToolTip(column, description);
      const int value = log->GetValue(i);
      item->setText(LineColumn, value == -1 ? ToQString(NoneText) : QString::number(value));
      item->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
      items.append(item);
    }
    Log->addTopLevelItems(items);
  }
  UpdateCounts();
  // A sort that is already chosen is applied to the new rows in its present direction. With none
  // chosen yet, the window acts as if the line column's header had been clicked, which sorts it
  // ascending.
  if (SortState != 0) {
    SortList();
  } else {
    LogColumnClick(LineColumn);
  }
  BringForward();
}

void TLogWindow::BringForward() {
  // A plain show() leaves a minimised window minimised.
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  // raise puts the window above the others and activateWindow asks for the keyboard focus; neither
  // does the work of the other.
  raise();
  activateWindow();
}

void TLogWindow::UpdateCounts() {
  // From the left: errors, warnings, informations, other.
  for (int level = 0; level < kLevels; ++level) {
    // The panels run against the levels: level 3 goes to panel 0 and level 0 to panel 3.
    panels_[static_cast<size_t>(kLevels - 1 - level)]->setText(
        ToQString(Format(u" %s: %d", CountCaptions[static_cast<size_t>(level)], Counts[static_cast<size_t>(level)])));
  }
}

void TLogWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Integer division drops a remainder, which the last panel absorbs: a width of 494 gives three
  // panels of 123 and leaves 125.
  const int share = Status->width() / kLevels;
  for (int i = 0; i + 1 < kLevels; ++i) panels_[static_cast<size_t>(i)]->setFixedWidth(share);
  // The constructor fixed this panel at 50 pixels; both limits must be lifted before it can fill
  // the rest.
  panels_[kLevels - 1]->setMinimumWidth(0);
  panels_[kLevels - 1]->setMaximumWidth(QWIDGETSIZE_MAX);
}

void TLogWindow::showEvent(QShowEvent* event) {
  // Texts may have changed while the window was hidden, so the rows are brought up to date before
  // they appear.
  RelabelLog();
  ApplyUIFont(this);
  QWidget::showEvent(event);
}

void TLogWindow::SetColumnCaptions() {
  // With no sort chosen this is -1, which matches no column, so no arrow is drawn. Each caption is
  // rebuilt from ColumnCaptions, so arrows do not pile up.
  const int sorted = std::abs(SortState) - 1;
  for (int column = 0; column < 3; ++column) {
    QString caption = ToQString(ColumnCaptions[static_cast<size_t>(column)]);
    if (column == sorted) caption += SortState > 0 ? u" \u25B2"_s : u" \u25BC"_s;
    Log->headerItem()->setText(column, caption);
  }
}

void TLogWindow::LogColumnClick(int column) {
  if (column < 0 || column > LineColumn) return;
  const int k = column + 1;
  // A click on the sorted column turns the direction round, and a click on another one starts
  // ascending: from state 2, column 1 gives -2, then 2 again, while column 0 gives 1.
  SortState = std::abs(SortState) == k ? -SortState : k;
  SetColumnCaptions();
  static constexpr SortFunction kCompares[] = {&TLogWindow::CompareBySeverity, &TLogWindow::CompareByText,
                                               &TLogWindow::CompareByNumber};
  // The table must stand in column order, and this must be set before SortList runs, or the rows
  // would be compared by the previous column's rule.
  SortCompare = kCompares[column];
  SortList();
}

int TLogWindow::CompareBySeverity(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int state) {
  // Both levels lie in 0 to 3, so the difference fits. Ascending order runs from other through
  // information and warning to error.
  const int difference = LevelOf(first) - LevelOf(second);
  return state < 0 ? -difference : difference;
}

int TLogWindow::CompareByText(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int state) {
  auto [a, b] = GetSortTexts(first, second, state);
  // Swapping the two texts reverses the order, so the byte comparison needs to know nothing of the
  // direction.
  if (state < 0) std::swap(a, b);
  return CompareBytes(AnsiUpperKey(a), AnsiUpperKey(b));
}

int TLogWindow::CompareByNumber(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int state) {
  const auto [a, b] = GetSortTexts(first, second, state);
  const int64_t left = ParseInt(FromQString(a)).value_or(0);
  const int64_t right = ParseInt(FromQString(b)).value_or(0);
  return state < 0 ? Sign(right - left) : Sign(left - right);
}

void TLogWindow::SortList() {
  if (SortCompare == nullptr || SortState == 0) return;
  QTreeWidgetItem* selected = SelectedItem();
  // takeChildren detaches the rows without deleting them but loses the selection, which is why the
  // selected row was noted first and is selected again at the end.
  QList<QTreeWidgetItem*> items = Log->invisibleRootItem()->takeChildren();
  // Rows that compare equal keep their present order, so sorting by line and then by level leaves
  // the lines in order within each level. Turning the direction round does not reverse such rows.
  std::stable_sort(items.begin(), items.end(), [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return SortCompare(*a, *b, SortState) < 0;
  });
  Log->addTopLevelItems(items);
  if (selected != nullptr) Log->setCurrentItem(selected);
}

void TLogWindow::RelabelLog() {
  UpdateCounts();
  SetColumnCaptions();
  Log->setSortingEnabled(false);
  const QString none = ToQString(NoneText);
  for (int i = 0; i < Log->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = Log->topLevelItem(i);
    item->setText(SeverityColumn, SeverityCaption(LevelOf(*item)));
    const std::optional<int64_t> line = LineNumberOf(*item);
    // A cell that is not a number still shows an earlier NoneText and gets the current one; real
    // line numbers stay untouched.
    if (!line || *line == -1) item->setText(LineColumn, none);
  }
  SortList();
}

void TLogWindow::LogDblClick() {
  const QTreeWidgetItem* item = SelectedItem();
  if (item == nullptr) return;
  const int level = LevelOf(*item);
  const std::u16string description = FromQString(item->text(DescriptionColumn));
  // A handler replaces the message box entirely: it receives the level, the description and the
  // line number, with -1 when the row has none.
  if (OnLogAction) {
    OnLogAction(static_cast<LogLevel>(level >= 1 && level <= 3 ? level : 0), description, LineValueOf(*item));
    return;
  }
  // The description is shown as it is: it is the sheet's text, not a message key, so it
  // is never translated, formatted or given line breaks.
  static constexpr int kBoxTypes[] = {0, 64, 48, 16};
  const std::u16string caption = ColumnCaptions[LineColumn] + u": " + FromQString(item->text(LineColumn));
  if (MessageBoxService* boxes = GetMessageBoxService()) boxes->Show(this, caption, description, kBoxTypes[level]);
}

void TLogWindow::POP_ShowClick() {
  // Takes the handler away for the length of the call, so that LogDblClick goes on to its message
  // box, and puts it back afterwards.
  LogActionEvent action = std::move(OnLogAction);
  // A moved-from std::function is not certain to be empty, so it is cleared explicitly.
  OnLogAction = nullptr;
  LogDblClick();
  OnLogAction = std::move(action);
}

void TLogWindow::PopPopup() {
  // Only these two entries depend on a selected row; their handlers check for one again
  // themselves.
  const bool selected = SelectedItem() != nullptr;
  POP_Show->setEnabled(selected);
  POP_Copy->setEnabled(selected);
}

void TLogWindow::POP_CopyClick() {
  const QTreeWidgetItem* item = SelectedItem();
  // Plain Unicode text; line ends stay as they are (LF), as Linux programs expect.
  if (item != nullptr) QGuiApplication::clipboard()->setText(item->text(DescriptionColumn));
}

void TLogWindow::POP_OpenClick() {
  TTntOpenTextDialog dialog(this);
  ApplyTexts(&dialog);
  // Set after ApplyTexts, so the menu entry's caption is the title that remains.
  dialog.setWindowTitle(WithoutAmpersands(POP_Open->text()));
  dialog.SetFilter(kLogFilter);
  dialog.SetDefaultExtension(kLogExtension);
  dialog.SetFilterIndex(0);
  if (!dialog.Execute()) return;
  TextLineLog log;
  // The current rows are replaced only after a successful load; a failed one leaves the window as
  // it was.
  if (log.LoadFromFile(dialog.FileName(), dialog.CodePage, dialog.Encoding)) ShowLog(&log);
}

void TLogWindow::POP_SaveClick() {
  TTntSaveTextDialog dialog(this);
  ApplyTexts(&dialog);
  dialog.setWindowTitle(WithoutAmpersands(POP_Save->text()));
  dialog.SetFilter(kLogFilter);
  dialog.SetDefaultExtension(kLogExtension);
  dialog.SetFilterIndex(0);
  if (!dialog.Execute()) return;
  // The log is rebuilt from the rows, so the file gets the lines in the order shown, including the
  // user's sort.
  TextLineLog log;
  for (int i = 0; i < Log->topLevelItemCount(); ++i) {
    const QTreeWidgetItem& item = *Log->topLevelItem(i);
    log.AddMessage(FromQString(item.text(DescriptionColumn)), static_cast<LogLevel>(LevelOf(item)), LineValueOf(item));
  }
  if (!log.SaveToFile(dialog.FileName(), dialog.CodePage, dialog.Encoding, dialog.NewLine)) {
    ShowSaveFailure(dialog.FileName());
  }
}

void TLogWindow::ShowSaveFailure(const std::u16string& path) {
  if (TheLanguage) {
    // The key is passed with its "\\n" and "%s" still in place, since it has to match the
    // language's entry exactly.
    TheLanguage->ShowMessage(this, kSaveFailedKey, MB_ICONERROR, {path});
    return;
  }
  std::u16string text = kSaveFailedKey;
  // Turns each backslash followed by n into a real line break. This comes before the path is put
  // in, so a folder such as "logs\\new" keeps its characters.
  for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at))
    text.replace(at, 2, u"\n");
  if (MessageBoxService* boxes = GetMessageBoxService()) boxes->Show(this, AppTitle(), Format(text, path), 16);
}

void TLogWindow::POP_ClearClick() {
  // The counts are stored apart from the rows and must be reset with them. SortState stays, so the
  // next log is shown in the same order.
  Counts.fill(0);
  UpdateCounts();
  Log->clear();
}
