// The main window's life: what is built in which order, the first activation, minimising
// into the notification area and back, and what is saved and released when it closes.
#include "app/main/TMain.h"

#include <fenv.h>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "app/association/CueAssociation.h"
#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/dialogs/TTntOpenTextDialog.h"
#include "app/dialogs/TTntSaveTextDialog.h"
#include "app/editors/TEditDisk.h"
#include "app/editors/TEditTrack.h"
#include "app/log/TLogWindow.h"
#include "app/program/AppValues.h"
#include "app/program/ProgramIcon.h"
#include "app/program/QtText.h"
#include "app/program/TrayIcon.h"
#include "app/services/Clock.h"
#include "app/tasks/TAnyThread.h"
#include "app/tasks/TaskProgress.h"
#include "platform/FileSizeSignal.h"
#include "app/texts/ReadingOrder.h"
#include "app/widgets/ClickableLabel.h"
#include "audio/ape/Ape_Library.h"
#include "language/TheLanguage.h"
#include "platform/FilePaths.h"
#include "sheetwork/sheet/AudioFileFilter.h"
#include "sheetwork/split/SplitJob.h"

TMain* Main = nullptr;

namespace {

// The client area of the design (below the menu bar) and the smallest window.
constexpr QSize DesignClientSize(632, 434);
constexpr QSize MinimumWindowSize(460, 300);

bool IsExistingRegularFile(const std::u16string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(ToFsPath(path), error);
}

}  // namespace

TMain::TMain(const QStringList& arguments, const std::u16string& programFolder)
    : QMainWindow(nullptr), CommandLine(arguments), programFolder_(programFolder) {
  Main = this;
  // Everything the program writes starts from this window: past a file-size limit a write
  // must fail and be reported, not end the program.
  IgnoreFileSizeSignal();
  setObjectName(QStringLiteral("Main"));
  DesignLeftToRight(this);
  BuildLayout();
  ConnectControls();
  Progress = std::make_unique<TaskProgress>(BAR_Total, BAR_Current, [this] { return isVisible() && !isMinimized(); });
  setMinimumSize(MinimumWindowSize);
  resize(DesignClientSize.width(), DesignClientSize.height() + menuBar()->sizeHint().height());
  // Lay the controls out now, so the grid's designed proportions can be measured.
  for (QWidget* widget : {static_cast<QWidget*>(this), centralWidget(), PAN_Grid}) {
    if (widget->layout() != nullptr) widget->layout()->activate();
  }

  // Random banners: the seed is the time of day.
  const auto now = GetClock().Wall().time_since_epoch();
  std::mt19937 random(
      static_cast<std::mt19937::result_type>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
  AppStartup(arguments);
  LoadApeLibrary();

  OpenDialog = new TTntOpenTextDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->SetFilter(
      u"All supported files (*.cue;*.xmcd)|*.cue;*.xmcd|CUE sheet file (*.cue)|*.cue|Freedb file format "
      u"(*.xmcd)|*.xmcd");
  OpenDialog->SetDefaultExtension(u"cue");
  SaveDialog = new TTntSaveTextDialog(this);
  SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
  SaveDialog->SetFilter(u"CUE sheet file (*.cue)|*.cue");
  SaveDialog->SetDefaultExtension(u"cue");
  // Asking before an existing file is replaced is the dialog's own behaviour; a
  // read-only file is refused when it is written.
  SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  LogWindow = new TLogWindow();
  LogWindow->OnLogAction = [this](LogLevel severity, const std::u16string& description, int line) {
    MyOnLogAction(severity, description, line);
  };
  DiscEditor = new TEditDisk(this);
  TrackEditor = new TEditTrack(this);

  const bool sponsorFirst = (random() & 1u) != 0;
  Sponsor->setVisible(sponsorFirst);
  SitePailwood->setVisible(!sponsorFirst);

  FormCreate();
}

TMain::~TMain() {
  FormDestroy();
  delete OpenDialog;
  OpenDialog = nullptr;
  delete SaveDialog;
  SaveDialog = nullptr;
  delete TrackEditor;
  TrackEditor = nullptr;
  delete DiscEditor;
  DiscEditor = nullptr;
  delete LogWindow;
  LogWindow = nullptr;
  UnloadApeLibrary();
  AppShutdown();
  if (Main == this) Main = nullptr;
}

void TMain::FormCreate() {
  // Floating-point faults give infinities and not-a-numbers, never a trap.
  fedisableexcept(FE_ALL_EXCEPT);
  setWindowTitle(ToQString(AppTitle()));
  InstallProgramIcon();
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  // Exit from the icon's menu shows the window first, so a question about unsaved edits
  // is asked over it.
  HasTrayIcon = TrayIconAdd(this, [this] { TrayIconMessage(); }, [this] {
    MyOnRestore();
    MENU_File_ExitClick();
  });

  LanguageSetup setup;
  setup.AppDir = programFolder_.empty() ? AppDir() : programFolder_;
  setup.AppTitle = AppTitle();
  setup.ApplyReadingOrder = [](int order) {
    QGuiApplication::setLayoutDirection(IsRightToLeftOrder(order) ? Qt::RightToLeft : Qt::LeftToRight);
  };
  TheLanguage = std::make_unique<Language>(setup);

  Cfg = new TCfg(this);
  SelectMask(-1);
  LoadMainSettings();
  LoadWebSettings(Web);
  ApplyWebAddresses();
  EnableMaskControls(CHK_FileMask->isChecked());

  AudioFileFilter = ::AudioFileFilter();
  StoreColumnProportions();
  if (Cfg->CHK_SaveStatus->isChecked()) {
    LoadWindowStatus();
  } else {
    CenterOnMonitor();
  }
  ApplyFont();
  BuildLanguageMenu();
  if (TCfg::IsFirstRunOfBuild()) OfferCueAssociation();
  FillGrid(true);
  FillGenreCombo();
  LogWindow->move(geometry().center() - LogWindow->rect().center());
}

void TMain::OfferCueAssociation() { AskCueAssociation(this, CheckCueAssociation()); }

void TMain::FormActivate() {
  if (!FirstActivation) return;
  FirstActivation = false;
  if (CommandLineArgs.size() == 2 && IsExistingRegularFile(CommandLineArgs[1])) {
    const std::u16string path = CommandLineArgs[1];
    OpenDialog->SetCodePage(Cfg->SelectedCodePage);
    OpenDialog->SetEncoding(TE_Detect);
    OpenDialog->selectFile(ToQString(path));
    OpenSheet(path, Cfg->SelectedCodePage, TE_Detect);
  }
  if (Cfg->CHK_Updates->isChecked()) StartUpdateCheck(0);
}

void TMain::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // A window that goes while a task's work runs (the session ends) lets it end first:
  // the work uses the sheet and the window's choices. A detection is not waited for.
  if (Detector != nullptr) Detector->RequestStop();
  while (Worker != nullptr || Detector != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  SaveWindowStatus();
  SaveMainSettings();
  setAcceptDrops(false);
  TheLanguage.reset();
  delete Cfg;  // saves the configuration
  Cfg = nullptr;
  TrayIconRemove();
  HasTrayIcon = false;
  FreeSelection();
}

void TMain::SetSelection(int count, uint8_t value) {
  Selection.clear();
  if (count <= 0) return;
  try {
    Selection.assign(static_cast<size_t>(count), value);
  } catch (const std::bad_alloc&) {
    Selection.clear();
  }
}

void TMain::FreeSelection() {
  Selection.clear();
  Selection.shrink_to_fit();
}

// --- window place and state ---

void TMain::MyOnMove() {
  if (isMaximized() || isMinimized()) return;
  NormalLeft = x();
  NormalTop = y();
}

void TMain::FormResize() {
  if (!isMaximized() && !isMinimized()) {
    NormalWidth = width();
    NormalHeight = height();
  }
  ResizeColumns();
}

void TMain::MyOnMinimize() {
  // Without a notification area a hidden window could not be brought back.
  if (HasTrayIcon) hide();
}

void TMain::MyOnRestore() {
  TrayIconReset();
  if (wasMaximised_) {
    showMaximized();
  } else {
    showNormal();
  }
  raise();
  activateWindow();
}

void TMain::TrayIconMessage() { MyOnRestore(); }

// --- events ---

bool TMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QMainWindow::event(event);
}

void TMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A desktop without a window manager may never activate the window.
  if (FirstActivation) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) {
    wasMaximised_ = (change->oldState() & Qt::WindowMaximized) != 0;
    MyOnMinimize();
  }
}

void TMain::closeEvent(QCloseEvent* event) {
  // Unsaved edits are never lost without a word: the close box and Exit ask first.
  if (!FormCloseQuery() || !SaveOrDiscardEdits()) {
    event->ignore();
    return;
  }
  LogWindow->close();
  event->accept();
}

void TMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  MyOnMove();
}

void TMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMain::dropEvent(QDropEvent* event) {
  std::vector<std::u16string> names;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) names.push_back(FromQString(url.toLocalFile()));
  }
  event->acceptProposedAction();
  OnDropFiles(names);
}
