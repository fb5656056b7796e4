#pragma once
// The modeless window that lists a log: one row per entry with its severity, its
// description and its source line. It counts the entries per level, sorts by any
// column both ways, shows an entry in full, copies its description, opens and saves
// log files through the text-file dialogs, and can be emptied. Closing only hides it.
#include <array>
#include <functional>
#include <string>

#include <QWidget>

#include "baselib/text/TextLineLog.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The double-click callback: severity (0 to 3), description, line (-1 for none).
using LogActionEvent = std::function<void(LogLevel severity, const std::u16string& description, int line)>;

class TLogWindow : public QWidget {
  Q_OBJECT

public:
  // Column indices of Log.
  enum Column { SeverityColumn = 0, DescriptionColumn = 1, LineColumn = 2 };

  TLogWindow();

  // Fills the list with copies of the log's entries (null keeps the entries), counts
  // them, sorts and brings the window forward.
  void ShowLog(const TextLineLog* log);
  // Shown in front of the other windows and active: the log is there to be read.
  void BringForward();
  // The current texts on the column captions, item captions and empty Line cells; sorts again.
  void RelabelLog();
  void UpdateCounts();

  // A click on a column's header: a new column sorts ascending, the same one again reverses.
  void LogColumnClick(int column);
  void LogDblClick();
  void PopPopup();
  void POP_ShowClick();
  void POP_CopyClick();
  void POP_OpenClick();
  void POP_SaveClick();
  void POP_ClearClick();

  // The text of status panel 0 (errors, on the left) to 3 (other).
  QString PanelText(int panel) const;

  LogActionEvent OnLogAction;
  // 0 while never sorted, else +/-(column + 1), negative for descending.
  int SortState = 0;
  std::array<int, 4> Counts{};
  std::u16string NoneText = u"(none)";
  std::array<std::u16string, 4> CountCaptions = {u"Other", u"Informations", u"Warnings", u"Errors"};
  std::array<std::u16string, 3> ColumnCaptions = {u"Severity", u"Description", u"Line"};
  std::array<std::u16string, 3> SeverityTexts = {u"Information", u"Warning", u"Error"};

  QTreeWidget* Log;
  QStatusBar* Status;
  QMenu* Pop;
  QAction* POP_Show;
  QAction* POP_Copy;
  QAction* POP_Null1;
  QAction* POP_Open;
  QAction* POP_Save;
  QAction* POP_Null2;
  QAction* POP_Clear;

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  using SortFunction = int (*)(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int state);

  static int CompareBySeverity(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int state);
  static int CompareByText(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int state);
  static int CompareByNumber(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int state);

  void SortList();
  void SetColumnCaptions();
  QString SeverityCaption(int level) const;
  QTreeWidgetItem* SelectedItem() const;
  void ShowSaveFailure(const std::u16string& path);

  SortFunction SortCompare = nullptr;
  std::array<QLabel*, 4> panels_{};
};
