// The commands of the menus, the banners and the update check. Closing a sheet and Exit
// are here; opening is in TMainOpen.cpp, the split in TMainSplit.cpp; the other handlers
// are the places where that work plugs in and do nothing yet.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include "app/log/TLogWindow.h"
#include "app/main/TMain.h"
#include "app/report/TFileInfo.h"
#include "app/report/TFileInfoTexts.h"
#include "app/services/DialogRunner.h"
#include "app/translate/TTranslate.h"

void TMain::MENU_File_CloseClick() {
  TrackCount = 0;
  SheetParser.Clear(true);
  DiscTags.Clear();
  if (LogWindow != nullptr) LogWindow->POP_ClearClick();
  SheetPath.clear();
  IsModified = false;
  BTN_Split->setEnabled(false);
  CHK_AddGaps->setEnabled(false);
  CHK_InvertGaps->setEnabled(false);
  FillGrid(true);
}

void TMain::MENU_File_ExitClick() { close(); }

void TMain::MENU_File_ConfClick() {}
void TMain::MENU_ViewClick() {}
void TMain::MENU_View_FontClick() {}
void TMain::MENU_View_FontDefClick() {}
void TMain::MENU_View_LogClick() {}
void TMain::MENU_Tool_InfoClick() {
  TFileInfo report(this);
  ApplyTexts(&report);
  report.setWindowTitle(MENU_Tool_Info->text().remove(QLatin1Char('&')));
  report.Execute();
}
void TMain::MENU_Tool_GenresClick() {}
void TMain::MENU_Help_OnlineClick() {}
void TMain::MENU_Help_TutorialClick() {}
void TMain::MENU_Help_UpdatesClick() {}
void TMain::MENU_Help_DonationClick() {}
void TMain::MENU_Help_HomepageClick() {}
void TMain::MENU_Help_AboutClick() {}
void TMain::SponsorClick() {}
void TMain::SitePailwoodClick() {}
void TMain::Banner_RotationTimer() {}
void TMain::StartUpdateCheck(int) {}
void TMain::BTN_AddMaskClick() {}
void TMain::BTN_DelMaskClick() {}
void TMain::BTN_ModMaskClick() {}
void TMain::CHK_FileMaskClick() {}
void TMain::CHK_AddGapsClick() {}
void TMain::LBL_GenreClick() {}

void TMain::MENU_Lang_TranslateClick() {
  TTranslate editor(this);
  editor.setWindowTitle(MENU_Lang_Translate->text().remove(QLatin1Char('&')));
  if (!GetDialogRunner().Run(editor)) return;
  // The rescan rebuilds the language menu, which applies the language's texts again.
  MENU_Lang_RefreshClick();
}
