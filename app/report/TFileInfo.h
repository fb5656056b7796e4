#pragma once
// The file report window: the technical report on one audio file, shown in the memo, and
// the scan of a folder tree that writes one report beside each audio file and a summary.
// Both jobs run as tasks; while one runs the window's controls are disabled and the
// window refuses to close (close box and Esc alike). The main window creates it for one
// use and shows it modally.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "app/report/ReportReader.h"
#include "sheetwork/TaskStep.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class TAnyThread;
struct FolderScanResult;

class TFileInfo : public QDialog {
  Q_OBJECT

public:
  explicit TFileInfo(QWidget* owner);
  ~TFileInfo() override;

  // Shows the window modally over its owner; returns when it was closed.
  void Execute();

  void FormCreate();
  void FormDestroy();
  bool FormCloseQuery() const { return CanClose; }
  void BTN_ChooseClick();
  void BTN_RecurseClick();
  void BTN_StopClick();

  // Idle (true) or running a task (false): closing, the user panel and BTN_Stop follow.
  void SetScanUiEnabled(bool enabled);
  // Audio_Reader::OnProgress of the readers the two tasks use; any thread.
  void OnInfoProgress(int64_t position, int64_t total);

  void InfoStart();
  void InfoTask();
  void InfoEnd();
  void ScanStart();
  void ScanTask();
  void ScanEnd();

  // The memo's lines, as a test or the user sees them.
  QStringList MemoLines() const;

  std::u16string FileName;
  bool ShowsMessage = true;
  int FilesDone = 0;
  int FilesTotal = 0;
  std::vector<std::u16string> ReportLines;
  bool CanClose = true;
  TAnyThread* Worker = nullptr;
  std::u16string NewErrorText = u"Unable to create a 'Splitter' object for this audio file format.";
  std::u16string OpenErrorText = u"Unable to open the selected source file audio.";
  // The file dialog: its title (a language text) and the filter of the audio files.
  struct {
    std::u16string Title = u"Open audio file...";
    std::u16string Filter;
  } DLG_Open;
  // Whether the program's window shows (else it is hidden in the notification area and the
  // progress goes to the icon's tip); by default the owner's window, visible and not
  // minimised. Asked on the user-interface thread.
  std::function<bool()> ApplicationShown;

  QPlainTextEdit* Memo;
  QProgressBar* Progress_Single;
  QProgressBar* Progress_Files;
  QWidget* PAN_Status;
  QLabel* LBL_Total;
  QLabel* LBL_CurFile;
  QWidget* PAN_User;
  QCheckBox* CHK_Errors;
  QPushButton* BTN_Stop;
  QPushButton* BTN_Choose;
  QPushButton* BTN_Recurse;

public slots:
  // Esc: the same rule as the close box.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void FormShow();
  void MyOnMinimize();
  // What both start steps do first: the task's tray text, empty result lines and memo,
  // bars at 0, the window busy.
  void BeginTask(int trayTextIndex);
  void StartTask(void (TFileInfo::*start)(), void (TFileInfo::*work)(), void (TFileInfo::*end)());
  // Runs `change` on the window from the user-interface thread, unless the window is gone.
  void OnWindow(std::function<void(TFileInfo&)> change);
  void ShowProgress(int64_t position, int64_t total, int done, int all);
  void AppendMemoLine(const QString& line);
  void SetMemoReadingOrder(bool applicationOrder);
  void ShowScanEnd(const FolderScanResult& result);
  void RestoreApplication();

  TaskOptions thread_;
  ReportReaderChoices reader_;
  std::u16string trayText_;
  std::u16string scanFolder_;
  bool stopAsked_ = false;
  std::shared_ptr<FolderScanResult> scanResult_;
};
