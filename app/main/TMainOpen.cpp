// Opening a sheet into the main window: the open command, dropped files, the opening
// itself (OpenSheetFile does the work) and the detection task that measures the audio
// files afterwards; and the sheet shown at the line of a log entry.
#include <QDialog>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/dialogs/TPreviewText.h"
#include "app/dialogs/TTntOpenTextDialog.h"
#include "app/log/TLogWindow.h"
#include "app/main/MenuCaptions.h"
#include "app/main/TMain.h"
#include "app/program/QtText.h"
#include "app/program/TrayIcon.h"
#include "app/services/DialogRunner.h"
#include "app/services/FileChooser.h"
#include "app/tasks/RunTask.h"
#include "app/tasks/TAnyThread.h"
#include "app/tasks/TaskProgress.h"
#include "language/TheLanguage.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxService.h"
#include "platform/TextCase.h"
#include "sheetwork/sheet/DetectAudioFiles.h"
#include "sheetwork/sheet/OpenSheetFile.h"

namespace {

// Takes a sheet path from the open command or a file drop; both routes meet in OpenSheet, which
// loads it into SheetParser. After a successful load, audio detection either runs through RunTask
// as start, work and end steps or is skipped, and both ways finish in DetectEnd. The task works
// from DetectConfig, a snapshot taken at opening, not from the live settings. SheetPath and the
// encoding choices left in OpenDialog outlive the opening, because the log preview reads the file
// again with them.
bool IsRegularFile(const std::u16string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(ToFsPath(path), error);
}

// The first dropped name that ends in ".cue" (any case) and is longer than that.
const std::u16string* FirstCueSheet(const std::vector<std::u16string>& names) {
  for (const std::u16string& name : names) {
    // The size test comes first, as size() - 4 would wrap around for a shorter name. "a.cue" has 5
    // characters, so the part from index 1 is compared.
    if (name.size() > 4 && EqualsNoCase(std::u16string_view(name).substr(name.size() - 4), u".cue")) return &name;
  }
  return nullptr;
}

}  // namespace

void TMain::MENU_File_OpenClick() {
  if (!CanClose || !SaveOrDiscardEdits()) return;
  OpenDialog->SetEncoding(TE_Detect);
  OpenDialog->SetCodePage(Cfg != nullptr ? Cfg->SelectedCodePage : 0);
  OpenDialog->SetTitle(RemoveAmpersands(FromQString(MENU_File_Open->text())));
  if (!OpenDialog->Execute()) return;
  OpenSheet(OpenDialog->FileName(), OpenDialog->CodePage, OpenDialog->Encoding);
}

void TMain::OnDropFiles(const std::vector<std::u16string>& names) {
  if (!CanClose) return;  // no opening while a task runs
  const std::u16string* sheet = FirstCueSheet(names);
  if (sheet == nullptr) {
    if (TheLanguage) TheLanguage->ShowMessage(this, u"Can't find a .CUE file!", MB_ICONERROR);
    return;
  }
  // Asked only once a sheet is found, so a drop without one leaves unsaved edits untouched.
  if (!SaveOrDiscardEdits()) return;
  const int codePage = Cfg != nullptr ? Cfg->SelectedCodePage : 0;
  const std::u16string path = *sheet;
  // A drop bypasses the dialog but still fills it in: MyOnLogAction takes the code page and
  // encoding from there.
  OpenDialog->selectFile(ToQString(path));
  OpenDialog->SetCodePage(codePage);
  OpenDialog->SetEncoding(TE_Detect);
  OpenSheet(path, codePage, TE_Detect);
}

// The old sheet is closed before the new one is read, so callers must have settled unsaved edits
// first. A failed load does not bring the old sheet back.
void TMain::OpenSheet(const std::u16string& path, int codePage, TextEncoding encoding) {
  CloseSheet();
  SheetPath = path;
  DetectConfig = Cfg != nullptr ? Cfg->Snapshot() : ConfigSnapshot{};

  OpenSheetOptions options;
  options.HiddenSeconds = DetectConfig.HiddenSeconds;
  options.ReadMode = DetectConfig.ReadMode;
  options.WriteMode = DetectConfig.WriteMode;
  options.Owner = this;
  OpenSheetServices services;
  services.ChooseDescribedAudioFile = [this](const std::u16string& folder) {
    return GetFileChooser().ChooseOpenFile(this, u"Choose audio file...", folder, AudioFileFilter);
  };
  services.ChooseMissing = [this](const CUE_File& file) {
    return GetFileChooser().ChooseOpenFile(this, u"Find audio file \"" + file.Name.Name + u"\"...",
                                           SheetParser.Source.Folder, AudioFileFilter);
  };
  // Captured by reference, which holds because the callback is used during the OpenSheetFile call
  // below, while this variable is alive.
  bool logShown = false;
  services.ShowLog = [this, &logShown](const TextLineLog& log) {
    LogWindow->ShowLog(&log);
    logShown = true;
  };

  const OpenSheetResult opened = OpenSheetFile(SheetParser, path, codePage, encoding, options, services);
  // Boxes and choosers of the opening went back to this window as they closed.
  if (logShown) LogWindow->BringForward();
  // SheetPath keeps the failed path, so log entries about it can still show their line.
  if (!opened.Loaded) {
    FillGrid(true);
    return;
  }
  IsCueFile = opened.IsCueFile;
  IsModified = opened.Modified;
  TrackCount = SheetParser.GetTrackCount();
  if (DetectConfig.Detect) {
    Detector = RunTask(
        DetectConfig.Thread, [this] { DetectStart(); }, [this] { DetectTask(); }, [this] { DetectEnd(); });
  } else {
    // Without detection the same closing step is called directly, since it also fills the grid and
    // enables the controls.
    DetectEnd();
  }
}

void TMain::DetectStart() {
  Progress->ToMinimum();
  Progress->SetTaskText(TheLanguage ? TheLanguage->GetTrayText(0) : std::u16string());
  SetUiEnabled(false);
  repaint();
}

void TMain::DetectTask() {
  DetectOptions options;
  options.ReadMode = DetectConfig.ReadMode;
  options.WriteMode = DetectConfig.WriteMode;
  options.Owner = this;
  options.OnReaderProgress = [this](int64_t position, int64_t total) { OnReaderProgress(position, total); };
  options.OnTotalProgress = [this](int64_t done, int64_t total) { OnTotalProgress(done, total); };
  // The work polls this to learn of a stop request; nothing here interrupts it from outside.
  options.StopRequested = [] { return TaskStopRequested(); };
  DetectAudioFiles(SheetParser, DiscTags, options);
}

void TMain::DetectEnd() {
  Detector = nullptr;
  SetUiEnabled(true);  // the split controls follow the loaded sheet
  FillGrid(false);
  TrayIconReset();
  Progress->ToMaximum();
  if (isMinimized()) MyOnRestore();
  repaint();
}

void TMain::OnReaderProgress(int64_t position, int64_t total) { Progress->OnReaderProgress(position, total); }

void TMain::OnTotalProgress(int64_t done, int64_t total) { Progress->OnTotalProgress(done, total); }

void TMain::MyOnLogAction(LogLevel, const std::u16string&, int line) {
  // Log lines count from 1, so 0 or less means there is no line to show. The file may also have
  // gone since it was opened.
  if (line < 1 || !IsRegularFile(SheetPath)) return;
  QDialog box(this);
  box.setWindowTitle(ToQString(SheetPath));
  box.resize(720, 384);
  auto* layout = new QVBoxLayout(&box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* preview = new TPreviewText(&box);
  // Makes the preview an embedded child, so that the layout holds it instead of it standing as its
  // own window.
  preview->setWindowFlags(Qt::Widget);
  layout->addWidget(preview);
  preview->LoadFile(SheetPath, OpenDialog->CodePage, OpenDialog->Encoding);

  // The whole line selected, about ten lines below the top.
  QPlainTextEdit* memo = preview->Memo;
  const QTextBlock block = memo->document()->findBlockByNumber(line - 1);
  // A line past the end of the text gives an invalid block; the box then opens without a
  // selection.
  if (block.isValid()) {
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->verticalScrollBar()->setValue(std::max(0, line - 11));
  }
  GetDialogRunner().Run(box);
}
