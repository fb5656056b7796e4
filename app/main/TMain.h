#pragma once
// The main window: the disc above, the track grid, the tag fields, the file-name mask and
// case choices and the split controls below; the main menu and the two popup menus. It
// owns the working sheet and the long-lived windows (configuration, log, editors and the
// two sheet dialogs) for as long as it lives.
//
// The members are spread over files by concern: TMain.cpp (life: creation, first
// activation, minimise and restore, closing), TMainLayout.cpp (controls and menus),
// TMainGrid.cpp (the grid and the editing of the sheet), TMainSave.cpp (Save and Save as),
// TMainStatus.cpp (the settings passes and the window place), TMainLanguage.cpp (language,
// font and masks at start), TMainGenres.cpp (the genre list and its editor),
// TMainTexts.cpp (the language's texts), TMainDiscFields.cpp (comment, year and genre),
// TMainCommands.cpp (the menu commands, the banners and the mask buttons),
// TMainUpdate.cpp (the update check).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QStringList>

#include "app/settings/WebSettings.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/tags/ANY_Tags.h"
#include "baselib/text/CTextFileWriter.h"
#include "baselib/text/TextLineLog.h"
#include "sheetwork/config/ConfigSnapshot.h"

class ClickableLabel;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTcpSocket;
class QTimer;
class QToolButton;
class TAnyThread;
class TEditDisk;
class TEditTrack;
class TLogWindow;
class TTntOpenTextDialog;
class TTntSaveTextDialog;
class TTrackGrid;
class SplitJob;
class TaskProgress;
struct SplitChoices;

// The property of the mask buttons that keeps their hint while they show none.
inline constexpr char MaskButtonHint[] = "Hint";

class TMain : public QMainWindow {
  Q_OBJECT

public:
  // `arguments` is the command line (argument 0 the program); `programFolder` the folder
  // beside which the language files are looked for (empty: beside the program).
  explicit TMain(const QStringList& arguments, const std::u16string& programFolder = {});
  ~TMain() override;

  // --- life (TMain.cpp) ---
  void FormCreate();
  // Every activation; acts only on the first one.
  void FormActivate();
  // Whether the window may close: not while a task runs.
  bool FormCloseQuery() const { return CanClose; }
  void FormDestroy();
  void FormResize();
  void MyOnMinimize();
  void MyOnRestore();
  // The notification-area icon's click or double click.
  void TrayIconMessage();
  // The window's remembered normal place follows it while it is not maximised.
  void MyOnMove();

  void SetSelection(int count, uint8_t value);
  void FreeSelection();
  int SelectionCount() const { return static_cast<int>(Selection.size()); }

  // --- the grid and the sheet (TMainGrid.cpp) ---
  void FillGrid(bool clear);
  // `mouse` is where the mouse is as the click ends (grid cell coordinates).
  void GridClick(const QPoint& mouse);
  void GridDblClick(const QPoint& mouse);
  void GridMouseDown(Qt::MouseButton button, const QPoint& position);
  void GridMouseUp(Qt::MouseButton button, const QPoint& position);
  void GridKeyPress(int key);
  void POPUPGRID_OnPopup();
  void POPUPCUE_OnPopup();
  void MENU_EditClick();
  void PANCUE_Click();
  void EditDiscData();
  void EditTrackData(int track);
  // The sheet holds unsaved edits from now on.
  void MarkSheetModified();
  void SwapDiscPerformerTitle();
  void SwapTrackPerformerTitle(int track);
  void SwapAllTracks();
  void SelectAllTracks(int how);  // 1 all, 0 none, -1 invert
  void SetUiEnabled(bool enabled);
  void UpdateCaption();
  void ResizeColumns();
  void StoreColumnProportions();
  // The enabled states of every action that depends on the sheet, the current row and
  // whether a task runs, so that a shortcut never reaches a disabled command.
  void RefreshActionStates();
  // The grid's row of track `track` (its number, performer and title) written again.
  void RefreshTrackRow(int track);
  // The disc labels written again from the sheet.
  void RefreshDiscLabels();
  // The track position of the current grid row; -1 when there is none.
  int CurrentTrack() const;
  bool IsLoaded() const { return SheetParser.IsLoaded(); }

  // --- the disc's comment, year and genre (TMainDiscFields.cpp) ---
  // The boxes from the sheet's REM COMMENT, DATE and GENRE, else from the disc tags.
  void FillDiscFields();
  // The boxes the user changed into the sheet's REM lines (an emptied box removes its line).
  void StoreDiscFields();
  // A box changed by the user: the sheet holds an edit.
  void DiscFieldEdited();
  // Comment, year and genre as the boxes hold them, trimmed.
  std::array<std::u16string, 3> CurrentDiscFields() const;

  // --- saving (TMainSave.cpp) ---
  void MENU_FileClick();
  void MENU_File_SaveClick();
  void MENU_File_SaveAsClick();
  void WriteCueHeader(CTextFileWriter& writer) const;

  // --- settings and window place (TMainStatus.cpp) ---
  void LoadMainSettings();
  void SaveMainSettings();
  void LoadWindowStatus();
  void SaveWindowStatus();
  void CenterOnMonitor();

  // --- language, font, masks and genres (TMainLanguage.cpp) ---
  void BuildLanguageMenu();
  void ApplyLanguage(int index);
  void MENU_Lang_Select(int index);
  void MENU_Lang_RefreshClick();
  // No name (empty) and no size (-1): the saved font, else the language's default.
  void ApplyFont(const std::u16string& name = {}, int size = -1);
  void SelectMask(int index);
  void EnableMaskControls(bool enabled);
  void FillGenreCombo();
  void EditGenres();

  // --- commands of the opening, split, menu and update-check work (TMainCommands.cpp) ---
  void OpenSheet(const std::u16string& path, int codePage, TextEncoding encoding);
  void MENU_File_OpenClick();
  // Asks first when the sheet holds unsaved edits.
  void MENU_File_CloseClick();
  // Empties the window of the sheet, asking nothing.
  void CloseSheet();
  // With unsaved edits, asks whether to save them: true when the sheet may go (saved, or
  // the user chose not to), false when it stays (Cancel, or the save did not happen).
  bool SaveOrDiscardEdits();
  void MENU_File_ConfClick();
  void MENU_File_ExitClick();
  void MENU_ViewClick();
  void MENU_View_FontClick();
  void MENU_View_FontDefClick();
  void MENU_View_LogClick();
  void MENU_Tool_InfoClick();
  void MENU_Tool_GenresClick();
  void MENU_Lang_TranslateClick();
  void MENU_Help_OnlineClick();
  void MENU_Help_TutorialClick();
  void MENU_Help_UpdatesClick();
  void MENU_Help_DonationClick();
  void MENU_Help_HomepageClick();
  void MENU_Help_AboutClick();
  void SponsorClick();
  void SitePailwoodClick();
  void Banner_RotationTimer();
  // Hides the items and banners whose address is empty.
  void ApplyWebAddresses();

  // --- the update check (TMainUpdate.cpp) ---
  // tag 0 automatic (first activation), 1 asked for by the user. Nothing while a check
  // runs or while no host is set.
  void StartUpdateCheck(int tag);
  void INET_VersionConnect();
  void INET_VersionRead();
  void INET_VersionClosed();
  void INET_VersionError();
  // Ends the check: a version read from the reply, or none for a failure.
  void FinishUpdateCheck(std::optional<int> version);
  void BTN_AddMaskClick();
  void BTN_DelMaskClick();
  void BTN_ModMaskClick();
  void CHK_FileMaskClick();
  void CHK_AddGapsClick();
  void LBL_GenreClick();
  void LBL_GenreMouseEnter();
  void LBL_GenreMouseLeave();
  void BTN_SplitClick();
  void BTN_StopClick();
  void OnDropFiles(const std::vector<std::u16string>& names);
  void MyOnLogAction(LogLevel severity, const std::u16string& description, int line);

  // --- the detection after an opening (TMainOpen.cpp) and the split (TMainSplit.cpp) ---
  void DetectStart();
  void DetectTask();
  void DetectEnd();
  void SplitStart();
  void SplitTask();
  void SplitEnd();
  // The progress handlers of both tasks; called on the worker.
  void OnReaderProgress(int64_t position, int64_t total);
  void OnTotalProgress(int64_t done, int64_t total);
  // The window's and the configuration's choices for a split, read on the user-interface
  // thread before it starts.
  SplitChoices CurrentSplitChoices() const;

  // --- members (in the order of the design) ---
  int SavedFontSize = -1;
  std::u16string SavedFontName;
  int LanguageIndex = -1;
  std::u16string LanguageName;
  int PressedX = -1;
  int PressedY = -1;
  CUE_SheetParser SheetParser;
  ANY_Tags DiscTags;
  std::vector<uint8_t> Selection;  // one check flag per track (1 = to be split)
  int TrackCount = 0;
  std::array<double, 6> ColumnShares{};
  int ColumnSlack = 0;
  // The boxes' texts when they were filled or last saved.
  std::array<std::u16string, 3> DiscFieldsShown;
  bool IsCueFile = false;
  bool IsModified = false;
  bool FirstActivation = true;
  bool CanClose = true;
  TTntOpenTextDialog* OpenDialog = nullptr;
  TTntSaveTextDialog* SaveDialog = nullptr;
  TAnyThread* Worker = nullptr;
  TAnyThread* Detector = nullptr;  // the detection's thread while it runs
  // The running split: its playlist, the sheet of its output and the copy of the working
  // sheet while the gaps are inverted live here from the split button to the end step.
  std::unique_ptr<SplitJob> Job;
  // The configuration as the last opening found it, read by the detection's work.
  ConfigSnapshot DetectConfig;
  std::unique_ptr<TaskProgress> Progress;
  TLogWindow* LogWindow = nullptr;
  TEditDisk* DiscEditor = nullptr;
  TEditTrack* TrackEditor = nullptr;
  std::u16string SheetPath;
  int NormalLeft = 0;
  int NormalTop = 0;
  int NormalWidth = 0;
  int NormalHeight = 0;
  std::u16string TopModifyText{u"Modify disk data"};
  std::u16string TopSwapOneText{u"Swap artist [\"%s\"] with title [\"%s\"] for this disk"};
  std::u16string GridModifyText{u"Modify track data [%.2d]"};
  std::u16string GridSwapOneText{u"Swap artist [\"%s\"] with title [\"%s\"] for this track"};
  // The output folder of a split (kept in Main as LastDir), ending with a separator.
  std::u16string OutputFolder;
  // The audio-file filter of the plain open dialog DLG_Open (audio files of a sheet).
  std::u16string AudioFileFilter;
  // The command line of this run.
  QStringList CommandLine;
  // True when the notification-area icon could be shown: only then does minimising hide
  // the window into it.
  bool HasTrayIcon = false;
  // The web addresses and the update host (settings group "Web").
  WebSettings Web;
  // The running update check: its kind (the socket's tag), the reply so far, the host
  // named in the request.
  int UpdateTag = 0;
  bool UpdateRunning = false;
  std::string UpdateReplyText;
  std::string UpdateHostHeader;

  // --- controls (object names as their member names) ---
  QWidget* PAN_Cue;
  QWidget* PAN_CueArtist;
  QLabel* FIX_CueArtist;
  ClickableLabel* LBL_CueArtist;
  QWidget* PAN_CueTitle;
  QLabel* FIX_CueTitle;
  ClickableLabel* LBL_CueTitle;
  ClickableLabel* Sponsor;
  ClickableLabel* SitePailwood;

  QWidget* PAN_Grid;
  TTrackGrid* Grid;

  QWidget* PAN_Tags;
  QLabel* LBL_Comment;
  QLineEdit* TXT_Comment;
  QLabel* LBL_Year;
  QLineEdit* TXT_Year;
  ClickableLabel* LBL_Genre;
  QComboBox* CMB_Genre;

  QWidget* PAN_MaskCase;
  QWidget* PAN_Mask;
  QCheckBox* CHK_FileMask;
  QComboBox* CMB_Mask;
  QToolButton* BTN_AddMask;
  QToolButton* BTN_DelMask;
  QToolButton* BTN_ModMask;
  QCheckBox* CHK_Underscore;
  QWidget* PAN_Case;
  QLabel* LBL_CaseFile;
  QComboBox* CMB_CaseFile;
  QLabel* LBL_CaseTags;
  QComboBox* CMB_CaseTags;
  QLabel* IMG_CheckE;
  QLabel* IMG_UncheckE;
  QLabel* IMG_CheckD;
  QLabel* IMG_UncheckD;

  QWidget* PAN_Split;
  QPushButton* BTN_Split;
  QPushButton* BTN_Stop;
  QCheckBox* CHK_AddGaps;
  QCheckBox* CHK_InvertGaps;
  QProgressBar* BAR_Total;
  QProgressBar* BAR_Current;

  QMenuBar* Menu;
  QMenu* MENU_File;
  QAction* MENU_File_Open;
  QAction* MENU_File_Save;
  QAction* MENU_File_SaveAs;
  QAction* MENU_File_Close;
  QAction* MENU_File_Conf;
  QAction* MENU_File_Exit;
  QMenu* MENU_Edit;
  QAction* MENU_Edit_ModDisk;
  QAction* MENU_Edit_ModTrack;
  QAction* MENU_Edit_SwapDisk;
  QAction* MENU_Edit_SwapTrack;
  QAction* MENU_Edit_SwapAllTrack;
  QAction* MENU_Edit_SelAll;
  QAction* MENU_Edit_SelNone;
  QAction* MENU_Edit_SelInvert;
  QMenu* MENU_View;
  QAction* MENU_View_Font;
  QAction* MENU_View_FontDef;
  QAction* MENU_View_Log;
  QMenu* MENU_Tool;
  QAction* MENU_Tool_Info;
  QAction* MENU_Tool_Genres;
  QMenu* MENU_Lang;
  QAction* MENU_Lang_Translate;
  QAction* MENU_Lang_Null1;
  QAction* MENU_Lang_Null2;
  QAction* MENU_Lang_Refresh;
  QActionGroup* LanguageItems;
  QMenu* MENU_Help;
  QAction* MENU_Help_Online;
  QAction* MENU_Help_Tutorial;
  QAction* MENU_Help_Updates;
  QAction* MENU_Help_Donation;
  QAction* MENU_Help_Homepage;
  QAction* MENU_Help_About;

  QMenu* PopupGrid;
  QAction* POPUPGRID_Modify;
  QAction* POPUPGRID_Swap;
  QAction* POPUPGRID_SwapAll;
  QAction* POPUPGRID_SelAll;
  QAction* POPUPGRID_SelNone;
  QAction* POPUPGRID_SelInvert;
  QMenu* PopupCue;
  QAction* POPUPCUE_Modify;
  QAction* POPUPCUE_Swap;

  QTcpSocket* INET_Version;
  QTimer* INET_VersionTimeout;  // single shot: a silent server fails the check
  QTimer* Banner_Rotation;

protected:
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // TMainLayout.cpp
  void BuildLayout();
  void BuildCuePanel();
  void BuildGridPanel();
  void BuildTagsPanel();
  void BuildMaskCasePanel();
  void BuildSplitPanel();
  void BuildMenus();
  void BuildPopupMenus();
  void ConnectControls();
  QAction* AddItem(QMenu* menu, QAction*& item, const char* name, const char* caption, void (TMain::*handler)(),
                   const QKeySequence& shortcut = {});

  // TMain.cpp
  void OfferCueAssociation();

  // TMainGrid.cpp
  void WriteTrackRow(int track);
  void WriteFixedRow();

  std::u16string programFolder_;
  bool wasMaximised_ = false;  // the state to come back to from the notification area
  bool destroyed_ = false;
};

// The program's one main window; null before it is built and after it is destroyed.
extern TMain* Main;
