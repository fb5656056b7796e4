/*
 * Runs two jobs behind one dialog, the report on a chosen file and the scan of a folder tree. Both
 * go through StartTask as three steps: the start step empties the memo and locks the controls, the
 * work step calls the report code, and the end step unlocks the window and brings the program back
 * into view. The work step leaves its results in plain fields for the end step and changes widgets
 * only by posting to the user-interface thread. CanClose is the shared busy flag that both job
 * buttons and both ways of closing test.
 */
#include "app/report/TFileInfo.h"

#include <memory>
#include <optional>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/program/ChooseFolder.h"
#include "app/program/QtText.h"
#include "app/program/TrayIcon.h"
#include "app/program/TrayProgressText.h"
#include "app/program/WindowHelpers.h"
#include "app/report/FolderScan.h"
#include "app/report/ScanFolder.h"
#include "app/report/SingleFileReport.h"
#include "app/services/DialogRunner.h"
#include "app/services/FileChooser.h"
#include "app/settings/FileInfoSettings.h"
#include "app/tasks/RunTask.h"
#include "app/tasks/TaskProgress.h"
#include "app/tasks/UiThread.h"
#include "app/texts/ReadingOrder.h"
#include "app/widgets/NamedWidget.h"
#include "language/TheLanguage.h"
#include "sheetwork/sheet/AudioFileFilter.h"

using namespace Qt::StringLiterals;

namespace {

// The tray texts of the two report tasks (Language::GetTrayText).
constexpr int kSingleScanTrayText = 2;
constexpr int kRecursiveScanTrayText = 3;

// "/music/a.flac" gives "a.flac"; a path without a slash comes back whole.
std::u16string NameWithoutFolder(const std::u16string& path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

QString FilesDoneText(int done, int found) { return u"%1 / %2 "_s.arg(done).arg(found); }

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const char* icon) {
  auto* button = MakeNamed<QPushButton>(parent, name, caption);
  button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
  return button;
}

}  // namespace

TFileInfo::TFileInfo(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName(u"FileInfo"_s);
  setWindowTitle(u"Audio file information"_s);
  DesignLeftToRight(this);
  resize(640, 480);

  Memo = MakeNamed<QPlainTextEdit>(this, "Memo");
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Progress_Single = MakeNamed<QProgressBar>(this, "Progress_Single");
  Progress_Files = MakeNamed<QProgressBar>(this, "Progress_Files");
  for (QProgressBar* bar : {Progress_Single, Progress_Files}) {
    bar->setTextVisible(false);
    bar->setMaximumHeight(14);
  }

  PAN_Status = MakeNamed<QWidget>(this, "PAN_Status");
  LBL_Total = MakeNamed<QLabel>(PAN_Status, "LBL_Total", u" "_s);
  LBL_CurFile = MakeNamed<QLabel>(PAN_Status, "LBL_CurFile", u" "_s);
  auto* status = new QHBoxLayout(PAN_Status);
  status->setContentsMargins(4, 2, 4, 2);
  status->addWidget(LBL_Total);
  status->addWidget(LBL_CurFile, 1);

  PAN_User = MakeNamed<QWidget>(this, "PAN_User");
  CHK_Errors = MakeNamed<QCheckBox>(PAN_User, "CHK_Errors", u"Scan file to find errors"_s);
  BTN_Stop = MakeButton(PAN_User, "BTN_Stop", u"Stop"_s, "process-stop");
  BTN_Choose = MakeButton(PAN_User, "BTN_Choose", u"Choose single"_s, "document-open");
  BTN_Recurse = MakeButton(PAN_User, "BTN_Recurse", u"Recursive scan"_s, "folder");
  BTN_Stop->setEnabled(false);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // one of them.
  for (QPushButton* button : {BTN_Stop, BTN_Choose, BTN_Recurse}) button->setAutoDefault(false);
  auto* user = new QHBoxLayout(PAN_User);
  user->setContentsMargins(4, 4, 4, 4);
  user->addWidget(CHK_Errors);
  user->addStretch(1);
  user->addWidget(BTN_Stop);
  user->addWidget(BTN_Choose);
  user->addWidget(BTN_Recurse);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(Memo, 1);
  layout->addWidget(Progress_Single);
  layout->addWidget(Progress_Files);
  layout->addWidget(PAN_Status);
  layout->addWidget(PAN_User);

  connect(BTN_Choose, &QPushButton::clicked, this, &TFileInfo::BTN_ChooseClick);
  connect(BTN_Recurse, &QPushButton::clicked, this, &TFileInfo::BTN_RecurseClick);
  connect(BTN_Stop, &QPushButton::clicked, this, &TFileInfo::BTN_StopClick);

  // A caller may replace this test; the default falls back to this window when there is no owner.
  ApplicationShown = [this] {
    const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : this;
    return main->isVisible() && !main->isMinimized();
  };
  // Comes last because it sets CHK_Errors, which must exist by then.
  FormCreate();
}

TFileInfo::~TFileInfo() {
  // Closing is refused while a task runs; should the window go all the same, its work is
  // stopped and waited for, and its end step no longer runs.
  delete Worker;
  // CHK_Errors can still be read here: child widgets are deleted later, by the base class
  // destructor.
  FormDestroy();
}

void TFileInfo::FormCreate() {
  DLG_Open.Filter = AudioFileFilter();
  FileInfoSettings settings;
  LoadFileInfoSettings(settings);
  CHK_Errors->setChecked(settings.CheckErrors);
}

void TFileInfo::FormDestroy() {
  FileInfoSettings settings;
  settings.CheckErrors = CHK_Errors->isChecked();
  SaveFileInfoSettings(settings);
}

void TFileInfo::Execute() {
  if (parentWidget() != nullptr) {
    QRect place = geometry();
    place.moveCenter(parentWidget()->window()->frameGeometry().center());
    move(place.topLeft());
  }
  GetDialogRunner().Run(*this);
}

void TFileInfo::FormShow() {
  ApplyUIFont(this);
  QFont font = Memo->font();
  // Set after ApplyUIFont so that the memo ends up with the fixed-width family, which keeps report
  // columns aligned.
  font.setFamily(u"Courier New"_s);
  font.setStyleHint(QFont::Monospace);
  Memo->setFont(font);
}

void TFileInfo::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TFileInfo::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Esc arrives here without a close event, so the busy test is needed here as well as in
// closeEvent. QDialog's own closeEvent also calls reject while the window is visible, so an
// allowed close passes the test twice.
void TFileInfo::reject() {
  if (FormCloseQuery()) QDialog::reject();
}

void TFileInfo::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  // Only the step into the minimised state counts; another state change while already minimised
  // must not minimise the main window again.
  if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) MyOnMinimize();
}

void TFileInfo::MyOnMinimize() {
  // The whole program goes: the main window withdraws into the notification area.
  if (QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr) main->showMinimized();
}

void TFileInfo::RestoreApplication() {
  if (QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
    if (!main->isVisible() || main->isMinimized()) {
      // Clears just the minimised bit, so a window that was maximised comes back maximised. An
      // owner already in view is left alone.
      main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
      main->show();
    }
  }
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
}

// --- the controls ---

void TFileInfo::SetScanUiEnabled(bool enabled) {
  CanClose = enabled;
  EnableChildren(PAN_User, enabled);
  BTN_Stop->setEnabled(!enabled && thread_.UseThread);
}

void TFileInfo::BTN_ChooseClick() {
  // CanClose is false while a task runs, so a direct call cannot start a second one over the
  // first.
  if (!CanClose) return;
  std::optional<std::u16string> chosen =
      GetFileChooser().ChooseOpenFile(this, DLG_Open.Title, FileName, DLG_Open.Filter);
  // A cancelled choice leaves FileName as it was, and the next chooser is given that same file
  // again.
  if (!chosen || chosen->empty()) return;
  FileName = std::move(*chosen);
  StartTask(&TFileInfo::InfoStart, &TFileInfo::InfoTask, &TFileInfo::InfoEnd);
}

void TFileInfo::BTN_RecurseClick() {
  if (!CanClose) return;
  const std::u16string title = TheLanguage ? TheLanguage->GetMessageText(u"RecurseDir") : u"RecurseDir";
  // The chooser works on a copy, so cancelling keeps the folder of the last scan.
  std::u16string folder = ScanFolder;
  if (!ChooseFolder(this, title, folder)) return;
  ScanFolder = folder;
  StartTask(&TFileInfo::ScanStart, &TFileInfo::ScanTask, &TFileInfo::ScanEnd);
}

void TFileInfo::BTN_StopClick() {
  // Both end steps set Worker to null, so a click that comes after the task has ended does
  // nothing.
  if (Worker == nullptr) return;
  stopAsked_ = true;
  Worker->RequestStop();
}

// Takes the configuration and the check box before the task starts, so the work step reads
// neither, and a setting changed during the run applies from the next task. Without a Cfg the
// default snapshot is used.
void TFileInfo::StartTask(void (TFileInfo::*start)(), void (TFileInfo::*work)(), void (TFileInfo::*end)()) {
  const ConfigSnapshot config = Cfg != nullptr ? Cfg->Snapshot() : ConfigSnapshot{};
  thread_ = config.Thread;
  reader_ = {CHK_Errors->isChecked(), config.ReadMode, config.WriteMode};
  stopAsked_ = false;
  const auto finish = [this, end] {
    (this->*end)();
    // The stop mark is added after the end step because InfoEnd replaces the whole memo text and
    // would wipe it out. The exchange also clears the flag, so the mark appears once for a stopped
    // task.
    if (std::exchange(stopAsked_, false)) {
      AppendMemoLine(u">>"_s);
      AppendMemoLine(BTN_Stop->text());
    }
  };
  Worker = RunTask(
      thread_, [this, start] { (this->*start)(); }, [this, work] { (this->*work)(); }, finish);
}

void TFileInfo::OnWindow(std::function<void(TFileInfo&)> change) {
  // The pointer is tested when the change runs, not when it is posted, since the window may be
  // destroyed in between.
  PostToUi([window = QPointer<TFileInfo>(this), change = std::move(change)] {
    if (window) change(*window);
  });
}

void TFileInfo::AppendMemoLine(const QString& line) { Memo->appendPlainText(line); }

QStringList TFileInfo::MemoLines() const {
  QStringList lines = Memo->toPlainText().split(u'\n');
  // Splitting an empty text yields one empty string, so without this an empty memo would count as
  // having one line.
  if (Memo->document()->isEmpty()) lines.clear();
  return lines;
}

// True follows the language's reading order, for messages; false forces left to right, for a
// report. The widget and the document's text option are both set, so the frame and the text agree.
void TFileInfo::SetMemoReadingOrder(bool applicationOrder) {
  const bool rightToLeft = applicationOrder && IsRightToLeftOrder(TheLanguage ? TheLanguage->BiDiMode : 0);
  const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
  Memo->setLayoutDirection(direction);
  QTextOption option = Memo->document()->defaultTextOption();
  option.setTextDirection(direction);
  Memo->document()->setDefaultTextOption(option);
}

// --- progress ---

void TFileInfo::OnInfoProgress(int64_t position, int64_t total) {
  // FilesDone and FilesTotal belong to the work, which calls this: they are read here.
  const int done = FilesDone;
  const int all = FilesTotal;
  const auto show = [window = QPointer<TFileInfo>(this), position, total, done, all] {
    if (window) window->ShowProgress(position, total, done, all);
  };
  // A -1 in either value marks the start of a reader's work and is posted as a change of its own.
  // Ordinary positions go out under one key, the address of Progress_Single.
  if (position == -1 || total == -1) {
    PostToUi(show);
  } else {
    PostLatestToUi(&Progress_Single, show);
  }
}

void TFileInfo::ShowProgress(int64_t position, int64_t total, int done, int all) {
  const bool start = position == -1 || total == -1;
  // An empty ApplicationShown counts as shown. While the program is out of sight the labels and
  // the bar stay untouched and the tray text carries the progress instead.
  if (!ApplicationShown || ApplicationShown()) {
    if (start) {
      LBL_Total->clear();
      LBL_CurFile->setText(u"Init..."_s);
    } else {
      SetBarValue(Progress_Single, position, total);
    }
    return;
  }
  TrayIconStatusText(ReportTrayText(trayText_, position, total, done, all));
}

void TFileInfo::BeginTask(int trayTextIndex) {
  trayText_ = TheLanguage ? TheLanguage->GetTrayText(trayTextIndex) : std::u16string();
  ReportLines.clear();
  Progress_Single->setValue(0);
  Progress_Files->setValue(0);
  SetScanUiEnabled(false);
  Memo->clear();
}

// --- the single report ---

void TFileInfo::InfoStart() {
  ShowsMessage = true;
  BeginTask(kSingleScanTrayText);
  // With a maximum of 1, one file fills the bar when InfoEnd sets it to its maximum; the previous
  // scan's file count must not remain here.
  Progress_Single->setMaximum(1);
  Progress_Files->setMaximum(1);
  FilesTotal = 1;
  FilesDone = 0;
  LBL_CurFile->setText(ToQString(NameWithoutFolder(FileName)));
  LBL_Total->clear();
  repaint();
}

void TFileInfo::InfoTask() {
  SingleReportSetup setup;
  setup.FileName = FileName;
  setup.Reader = reader_;
  setup.NewErrorText = NewErrorText;
  setup.OpenErrorText = OpenErrorText;
  setup.Owner = this;
  setup.OnProgress = [this](int64_t position, int64_t total) { OnInfoProgress(position, total); };
  setup.StopRequested = [] { return TaskStopRequested(); };
  SingleReportResult result = MakeSingleFileReport(setup);
  // Plain fields carry the result over to InfoEnd, so this step must not fill the memo itself.
  ReportLines = std::move(result.Lines);
  ShowsMessage = result.ShowsMessage;
}

void TFileInfo::InfoEnd() {
  Worker = nullptr;
  // ShowsMessage was set by the work step: an error message follows the language's direction, a
  // finished report is laid out left to right.
  SetMemoReadingOrder(ShowsMessage);
  QStringList lines;
  for (const std::u16string& line : ReportLines) lines.push_back(ToQString(line));
  // A stopped report has no lines, so this empties the memo before StartTask's finish step adds
  // the stop mark.
  Memo->setPlainText(lines.join(u'\n'));
  ReportLines.clear();
  Progress_Single->setValue(Progress_Single->maximum());
  Progress_Files->setValue(Progress_Files->maximum());
  SetScanUiEnabled(true);
  repaint();
  TrayIconReset();
  RestoreApplication();
}

// --- the folder scan ---

void TFileInfo::ScanStart() {
  // The scan's lines are texts in the user's language, so the memo follows that language from the
  // start, unlike a finished single report.
  SetMemoReadingOrder(true);
  BeginTask(kRecursiveScanTrayText);
  FilesDone = 0;
  FilesTotal = 0;
  // The work step reads this copy, never the global that the next folder choice overwrites.
  scanFolder_ = ScanFolder;
  // Without the reset, a scan that ended with no result would make ScanEnd show the previous
  // scan's message.
  scanResult_.reset();
  repaint();
}

void TFileInfo::ScanTask() {
  FolderScanSetup setup;
  setup.Folder = scanFolder_;
  setup.Reader = reader_;

  FolderScanEvents events;
  events.OnProgress = [this](int64_t position, int64_t total) { OnInfoProgress(position, total); };
  events.StopRequested = [] { return TaskStopRequested(); };
  events.OnFilesFound = [this](int found) {
    // The counters are set here directly because OnInfoProgress reads them on the side of the
    // work; the bar has to wait for the posted change.
    FilesTotal = found;
    FilesDone = 0;
    OnWindow([found](TFileInfo& window) { window.Progress_Files->setMaximum(found); });
  };
  events.OnFileStart = [this](int done, int found, const std::u16string& path) {
    // The name is cut out and stored in the lambda now, since path is only a reference and the
    // change runs later.
    OnWindow([done, found, name = ToQString(NameWithoutFolder(path))](TFileInfo& window) {
      window.LBL_Total->setText(FilesDoneText(done, found));
      window.LBL_CurFile->setText(name);
    });
  };
  events.OnFileDone = [this](int done) {
    FilesDone = done;
    OnWindow([done](TFileInfo& window) { window.Progress_Files->setValue(done); });
  };
  events.OnLine = [this](const std::u16string& line) {
    // Lines reach the memo while the scan runs, which is why ScanEnd does not fill it.
    OnWindow([text = ToQString(line)](TFileInfo& window) { window.AppendMemoLine(text); });
  };

  auto result = std::make_shared<FolderScanResult>(RunFolderScan(setup, events));
  // OnFileStart shows the files done before each file, so the last of 12 leaves "11 / 12"; this
  // final update makes it "12 / 12", or the count reached at a stop.
  OnWindow([done = result->Done, found = result->Found](TFileInfo& window) {
    window.LBL_Total->setText(FilesDoneText(done, found));
  });
  ReportLines = result->SummaryLines;
  scanResult_ = std::move(result);
}

void TFileInfo::ScanEnd() {
  Worker = nullptr;
  ReportLines.clear();
  SetScanUiEnabled(true);
  repaint();
  TrayIconReset();
  Progress_Single->setValue(Progress_Single->maximum());
  Progress_Files->setValue(Progress_Files->maximum());
  // The window is already unlocked and Worker cleared when the closing message appears.
  if (scanResult_) ShowScanEnd(*scanResult_);
  RestoreApplication();
}

void TFileInfo::ShowScanEnd(const FolderScanResult& result) {
  // Both messages go through the language object, so without one the scan ends with no closing
  // message.
  if (!TheLanguage) return;
  if (result.SummaryWritten) {
    TheLanguage->ShowMessage(this, u"FileInfoRecurseEnd", 4160, {result.SummaryPath});
  } else {
    // Never "was created" for a summary that could not be written.
    TheLanguage->ShowMessage(this, u"Recursive scan completed!\\nUnable to write report file \"%s\".", 48,
                             {result.SummaryPath});
  }
}
