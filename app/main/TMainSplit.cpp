// The split from the main window: the button with its choice of the output folder, the
// three steps of the task (SplitJob does the work) and the stop button.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/log/TLogWindow.h"
#include "app/main/TMain.h"
#include "app/program/AppValues.h"
#include "app/program/ChooseFolder.h"
#include "app/program/QtText.h"
#include "app/program/TrayIcon.h"
#include "app/tasks/RunTask.h"
#include "app/tasks/TAnyThread.h"
#include "app/tasks/TaskProgress.h"
#include "language/TheLanguage.h"
#include "platform/MessageBoxService.h"
#include "sheetwork/split/SplitChoices.h"
#include "sheetwork/split/SplitJob.h"
#include "sheetwork/split/SplitOutputFolder.h"

SplitChoices TMain::CurrentSplitChoices() const {
  SplitChoices choices;
  if (Cfg != nullptr) choices.Config = Cfg->Snapshot();
  choices.UseMask = CHK_FileMask->isChecked();
  const int mask = CMB_Mask->currentIndex();
  if (mask >= 0 && mask < FileMasks.Count()) choices.MaskText = FileMasks.Texts[static_cast<size_t>(mask)];
  choices.Underscore = CHK_Underscore->isChecked();
  choices.CaseFile = CMB_CaseFile->currentIndex();
  choices.CaseTags = CMB_CaseTags->currentIndex();
  choices.AddGaps = CHK_AddGaps->isChecked();
  choices.InvertGaps = CHK_InvertGaps->isChecked();
  choices.Comment = FromQString(TXT_Comment->text());
  choices.Year = FromQString(TXT_Year->text());
  choices.Genre = FromQString(CMB_Genre->currentText());
  choices.HomePage = Web.HomePage;
  return choices;
}

void TMain::BTN_SplitClick() {
  if (!CanClose || Job) return;
  // Nothing is asked and nothing is written when no track is ticked.
  if (!AnyTrackTicked(Selection)) {
    if (TheLanguage) TheLanguage->ShowMessage(this, NoTrackTickedMessage, MB_ICONWARNING);
    return;
  }
  const SplitChoices choices = CurrentSplitChoices();
  const std::u16string prompt = TheLanguage ? TheLanguage->GetMessageText(u"OutputDir") : std::u16string();
  const std::optional<std::u16string> folder =
      PickOutputFolder(choices, OutputFolder, SheetParser.Source.Folder, [&](const std::u16string& start) {
        std::u16string chosen = start;
        return ChooseFolder(this, prompt, chosen) ? std::optional<std::u16string>(chosen) : std::nullopt;
      });
  if (!folder) return;
  OutputFolder = *folder;

  Job = std::make_unique<SplitJob>(SheetParser, SheetPath, Selection, TrackCount, choices);
  Job->Owner = this;
  Job->OnReaderProgress = [this](int64_t position, int64_t total) { OnReaderProgress(position, total); };
  Job->OnTotalProgress = [this](int64_t done, int64_t total) { OnTotalProgress(done, total); };
  Job->StopRequested = [] { return TaskStopRequested(); };
  if (!Job->Prepare(OutputFolder)) {
    Job.reset();
    return;
  }
  Worker = RunTask(
      choices.Config.Thread, [this] { SplitStart(); }, [this] { SplitTask(); }, [this] { SplitEnd(); });
}

void TMain::BTN_StopClick() {
  if (Worker != nullptr) Worker->RequestStop();
}

void TMain::SplitStart() {
  Progress->ToMinimum();
  Job->Start();
  Progress->SetTaskText(TheLanguage ? TheLanguage->GetTrayText(1) : std::u16string());
  SetUiEnabled(false);
  // The stop button takes the split button's place while a threaded split runs.
  const bool threaded = Job->Choices().Config.Thread.UseThread;
  BTN_Stop->setVisible(threaded);
  BTN_Split->setVisible(!threaded);
  repaint();
}

void TMain::SplitTask() { Job->Work(); }

void TMain::SplitEnd() {
  // What could not be written goes to the log window, so a failed track is not taken for
  // a completed one when the end message comes.
  TextLineLog failures;
  std::u16string endMessage = u"SplitEnd";
  if (Job) {
    Job->End();
    failures = Job->Failures();
    endMessage = SplitEndMessage(Job->Tally());
  }
  Job.reset();
  Progress->ToMaximum();
  Worker = nullptr;
  SetUiEnabled(true);
  BTN_Stop->hide();
  BTN_Split->show();
  repaint();
  TrayIconReset();
  if (failures.Count() > 0) LogWindow->ShowLog(&failures);
  // "Split completed!" only when every ticked track was written whole; otherwise a warning
  // that counts what was written whole, with damage and not at all.
  const bool complete = endMessage == u"SplitEnd";
  if (TheLanguage)
    TheLanguage->ShowMessage(this, endMessage, MB_SYSTEMMODAL | (complete ? MB_ICONINFORMATION : MB_ICONWARNING));
  if (isMinimized()) MyOnRestore();
  // The end box went back to this window when it closed: the failures are to be read.
  if (failures.Count() > 0) LogWindow->BringForward();
}
