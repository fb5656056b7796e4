// The commands of the menus, the banners and the mask controls. Opening is in
// TMainOpen.cpp, saving in TMainSave.cpp, the split in TMainSplit.cpp, the update check
// in TMainUpdate.cpp, the genre list in TMainGenres.cpp.
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>

#include "app/about/TAbout.h"
#include "app/config/FileMasks.h"
#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/dialogs/TShowTutorial.h"
#include "app/log/TLogWindow.h"
#include "app/main/TMain.h"
#include "app/main/UpdateReply.h"
#include "app/program/AppValues.h"
#include "app/program/DesktopFont.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/report/TFileInfo.h"
#include "app/report/TFileInfoTexts.h"
#include "app/services/DialogRunner.h"
#include "app/services/UrlOpener.h"
#include "app/translate/TTranslate.h"
#include "app/widgets/ClickableLabel.h"
#include "language/TheLanguage.h"
#include "platform/MessageBoxService.h"

namespace {

// The sizes the font choice offers; Qt's dialog cannot limit them, so the choice is
// brought inside afterwards.
constexpr int MinChosenFontSize = 8;
constexpr int MaxChosenFontSize = 16;

// No language defines this key, so the box shows the text itself: Yes, No and Cancel.
constexpr std::u16string_view UnsavedSheetQuestion =
    u"The CUE sheet has been modified.\\n\\nDo you want to save the changes first?";
constexpr int YesNoCancelQuestion = 0x20 | 3;
constexpr int AnswerCancel = 2;

bool HasAddress(const std::u16string& address) { return OpenableUrl(address).isValid(); }

}  // namespace

// --- File ---

bool TMain::SaveOrDiscardEdits() {
  if (!IsModified || !IsLoaded()) return true;
  const int answer = TheLanguage ? TheLanguage->ShowMessage(this, UnsavedSheetQuestion, YesNoCancelQuestion)
                                 : AnswerCancel;
  if (answer == MB_ANSWER_NO) return true;
  if (answer != MB_ANSWER_YES) return false;
  MENU_File_SaveClick();
  return !IsModified;  // a save that failed or was cancelled keeps the sheet
}

void TMain::MENU_File_CloseClick() {
  if (!CanClose || !SaveOrDiscardEdits()) return;
  CloseSheet();
}

void TMain::CloseSheet() {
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

// The window's close asks about unsaved edits, as its close box does.
void TMain::MENU_File_ExitClick() { close(); }

void TMain::MENU_File_ConfClick() {
  if (Cfg == nullptr || !CanClose) return;
  const bool cents = Cfg->CHK_Cent->isChecked();
  CentreOver(Cfg, this);
  if (!GetDialogRunner().Run(*Cfg)) return;
  if (Cfg->CHK_Cent->isChecked() == cents || !IsLoaded()) return;
  for (int track = 0; track < TrackCount; ++track) WriteTrackRow(track);
}

// --- View ---

void TMain::MENU_ViewClick() {
  MENU_View_Log->setChecked(LogWindow != nullptr && LogWindow->isVisible());
}

void TMain::MENU_View_LogClick() {
  if (LogWindow != nullptr) {
    if (LogWindow->isVisible()) {
      LogWindow->hide();
    } else {
      LogWindow->ShowLog(nullptr);
    }
  }
  MENU_ViewClick();
}

void TMain::MENU_View_FontClick() {
  QFontDialog dialog(font(), this);
  dialog.setObjectName(QStringLiteral("DLG_Font"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (!GetDialogRunner().Run(dialog)) return;
  const QFont chosen = dialog.currentFont();
  const int size = chosen.pointSize() > 0 ? chosen.pointSize() : MinChosenFontSize;
  ApplyFont(FromQString(chosen.family()), std::clamp(size, MinChosenFontSize, MaxChosenFontSize));
}

void TMain::MENU_View_FontDefClick() {
  const DesktopFont desktop = DesktopUiFont();
  ApplyFont(desktop.Name, desktop.Size);
}

// --- Tools, Help and the banners ---

void TMain::MENU_Tool_InfoClick() {
  TFileInfo report(this);
  ApplyTexts(&report);
  report.setWindowTitle(MENU_Tool_Info->text().remove(QLatin1Char('&')));
  report.Execute();
}
void TMain::MENU_Tool_GenresClick() { EditGenres(); }
void TMain::LBL_GenreClick() { EditGenres(); }
void TMain::MENU_Help_AboutClick() {
  TAbout about(this);
  about.setWindowTitle(MENU_Help_About->text().remove(QLatin1Char('&')));
  about.SetDonationAddress(Web.Donation);
  GetDialogRunner().Run(about);
}

void TMain::MENU_Help_OnlineClick() { OpenUrl(Web.OnlineHelp); }
void TMain::MENU_Help_TutorialClick() { ShowTutorialWindow(this); }
void TMain::MENU_Help_UpdatesClick() { StartUpdateCheck(1); }
void TMain::MENU_Help_DonationClick() { OpenUrl(Web.Donation); }
void TMain::MENU_Help_HomepageClick() { OpenUrl(Web.HomePage); }
void TMain::SponsorClick() { OpenUrl(Web.Sponsor); }
void TMain::SitePailwoodClick() { OpenUrl(Web.Partner); }

void TMain::Banner_RotationTimer() {
  // The two take turns; a banner without a page never shows.
  const bool sponsor = HasAddress(Web.Sponsor);
  const bool partner = HasAddress(Web.Partner);
  const bool sponsorNext = sponsor && (!partner || !Sponsor->isVisibleTo(PAN_Cue));
  Sponsor->setVisible(sponsorNext);
  SitePailwood->setVisible(partner && !sponsorNext);
}

void TMain::ApplyWebAddresses() {
  const std::pair<QAction*, bool> items[] = {{MENU_Help_Online, HasAddress(Web.OnlineHelp)},
                                             {MENU_Help_Donation, HasAddress(Web.Donation)},
                                             {MENU_Help_Homepage, HasAddress(Web.HomePage)},
                                             {MENU_Help_Updates, ParseUpdateHost(Web.UpdateHost).has_value()}};
  for (const auto& [item, shown] : items) {
    item->setVisible(shown);
    item->setEnabled(shown);
  }
  // The banner drawn first stays when it has a page; else the other one shows.
  const bool sponsor = HasAddress(Web.Sponsor);
  const bool partner = HasAddress(Web.Partner);
  const bool sponsorShown = sponsor && (Sponsor->isVisibleTo(PAN_Cue) || !partner);
  Sponsor->setVisible(sponsorShown);
  SitePailwood->setVisible(partner && !sponsorShown);
  if (sponsor && partner) {
    Banner_Rotation->start();
  } else {
    Banner_Rotation->stop();
  }
}

// --- masks and gaps ---

void TMain::BTN_AddMaskClick() {
  if (!AddFileMask(this)) return;
  SelectMask(FileMasks.Count() - 1);
  EnableMaskControls(true);
}

void TMain::BTN_DelMaskClick() {
  // The last mask is never deleted: the split needs one.
  if (FileMasks.Count() <= 1) return;
  const int index = CMB_Mask->currentIndex();
  if (!DeleteFileMask(this, index)) return;
  SelectMask(std::max(index - 1, 0));
  EnableMaskControls(true);
}

void TMain::BTN_ModMaskClick() {
  const int index = CMB_Mask->currentIndex();
  if (ModifyFileMask(this, index)) SelectMask(index);
}

void TMain::CHK_FileMaskClick() { EnableMaskControls(CHK_FileMask->isChecked()); }

void TMain::CHK_AddGapsClick() { CHK_InvertGaps->setEnabled(CHK_AddGaps->isEnabled() && CHK_AddGaps->isChecked()); }

// --- Language ---

void TMain::MENU_Lang_TranslateClick() {
  TTranslate editor(this);
  editor.setWindowTitle(MENU_Lang_Translate->text().remove(QLatin1Char('&')));
  if (!GetDialogRunner().Run(editor)) return;
  // The rescan rebuilds the language menu, which applies the language's texts again.
  MENU_Lang_RefreshClick();
}
