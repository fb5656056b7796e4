// The commands of the opening, the split, the menus, the banners and the update check.
// Closing a sheet, a plain opening (cue sheet or xmcd description, read and shown) and
// Exit are here; the other handlers are the places where that work plugs in and do
// nothing yet.
#include <QCheckBox>
#include <QPushButton>

#include "app/TLogWindow.h"
#include "app/TMain.h"
#include "app/services/FileChooser.h"
#include "baselib/cue/XMCD2CUE.h"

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

void TMain::OpenSheet(const std::u16string& path, int codePage, TextEncoding encoding) {
  MENU_File_CloseClick();
  SheetPath = path;
  bool read = false;
  {
    XMCD2CUE description(path);
    if (description.Valid) {
      const std::u16string folder = CUE_Filename(path).Folder;
      const std::optional<std::u16string> audio =
          GetFileChooser().ChooseOpenFile(this, u"Choose audio file...", folder, AudioFileFilter);
      if (!audio) return;
      read = description.ToCue(&SheetParser, *audio);
      IsCueFile = false;
    } else {
      read = SheetParser.Parse(path, codePage, encoding);
      IsCueFile = true;
    }
  }
  if (read && SheetParser.GetTrackCount() < 1) {
    SheetParser.Log.AddMessage(u"No track found!", LOG_Error, -1);
    read = false;
  }
  if (!read) {
    if (SheetParser.Log.Count() > 0) LogWindow->ShowLog(&SheetParser.Log);
    SheetParser.Clear(true);
    return;
  }
  // The search for missing audio files, hidden tracks and sub-indexes come here.
  TrackCount = SheetParser.GetTrackCount();
  if (SheetParser.Log.Count() > 0) LogWindow->ShowLog(&SheetParser.Log);
  // The detection task that measures the audio files comes here; its end step:
  SetUiEnabled(true);
  FillGrid(false);
}

void TMain::MENU_File_ExitClick() { close(); }

void TMain::MENU_File_OpenClick() {}
void TMain::MENU_File_ConfClick() {}
void TMain::MENU_ViewClick() {}
void TMain::MENU_View_FontClick() {}
void TMain::MENU_View_FontDefClick() {}
void TMain::MENU_View_LogClick() {}
void TMain::MENU_Tool_InfoClick() {}
void TMain::MENU_Tool_GenresClick() {}
void TMain::MENU_Lang_TranslateClick() {}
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
void TMain::BTN_SplitClick() {}
void TMain::BTN_StopClick() {}
void TMain::OnDropFiles(const std::vector<std::u16string>&) {}
void TMain::MyOnLogAction(LogLevel, const std::u16string&, int) {}
