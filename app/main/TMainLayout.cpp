// The main window's controls and menus as designed, with their English captions until
// the language's texts replace them.
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/main/GridCellPainter.h"
#include "app/main/GridRules.h"
#include "app/main/TMain.h"
#include "app/main/TTrackGrid.h"
#include "app/main/UpdateReply.h"
#include "app/widgets/ClickableLabel.h"
#include "app/widgets/NamedWidget.h"

using namespace Qt::StringLiterals;

namespace {

// Builds the main window in two stages. BuildLayout creates the panels, menus, socket and timers
// and stores them in the members that the other TMain methods use; ConnectControls then ties their
// signals and the grid's callbacks to handlers, so it needs the controls to exist already. Within
// BuildLayout the grid panel has to come before the mask and case panel, which draws the check box
// pictures and passes them to the grid's painter. The track items of the menus carry their row in
// the action's data, which is read when they are triggered.
constexpr int CuePanelHeight = 42;
constexpr int TagsPanelHeight = 60;
constexpr int MaskCasePanelHeight = 60;
constexpr int SplitPanelHeight = 40;
constexpr QSize BannerSize(115, 40);
constexpr int CheckPictureSize = 14;

// With the default height of -1 the panel is left to its layout; a positive height fixes it.
QWidget* MakePanel(QWidget* parent, const char* name, int height = -1) {
  auto* panel = MakeNamed<QWidget>(parent, name);
  if (height > 0) panel->setFixedHeight(height);
  return panel;
}

// A check box of the current style, 14 x 14, ticked or not, enabled or greyed.
QPixmap CheckBoxPicture(const QWidget* style, bool ticked, bool enabled) {
  QPixmap picture(CheckPictureSize, CheckPictureSize);
  // A new pixmap's contents are undefined, so it is cleared first; the corners the style leaves
  // unpainted stay see-through.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  QStyleOptionButton option;
  option.rect = QRect(0, 0, CheckPictureSize, CheckPictureSize);
  option.state =
      (ticked ? QStyle::State_On : QStyle::State_Off) | (enabled ? QStyle::State_Enabled : QStyle::State_None);
  option.palette = style->palette();
  // The state flag alone may not grey the box, as a style can also take its colours from the
  // palette's current group.
  if (!enabled) option.palette.setCurrentColorGroup(QPalette::Disabled);
  style->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, style);
  return picture;
}

// The label is never laid out and stays hidden; it just keeps the pixmap, which BuildMaskCasePanel
// reads back for the grid's painter.
QLabel* MakePicture(QWidget* parent, const char* name, const QPixmap& picture) {
  auto* label = MakeNamed<QLabel>(parent, name);
  label->setPixmap(picture);
  label->setFixedSize(CheckPictureSize, CheckPictureSize);
  label->hide();
  return label;
}

// The banners are drawn here: a framed plate with the site's name.
QPixmap BannerPicture(const QString& text, const QColor& colour) {
  QPixmap picture(BannerSize);
  picture.fill(colour);
  QPainter painter(&picture);
  painter.setPen(colour.darker(160));
  // A one-pixel outline is drawn one pixel beyond the given width and height, so 1 is taken off:
  // for a plate 115 wide the right edge falls on column 114, the last one.
  painter.drawRect(0, 0, BannerSize.width() - 1, BannerSize.height() - 1);
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(9);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(QPoint(0, 0), BannerSize), Qt::AlignCenter, text);
  return picture;
}

ClickableLabel* MakeBanner(QWidget* parent, const char* name, const QPixmap& picture) {
  auto* banner = MakeNamed<ClickableLabel>(parent, name);
  banner->setPixmap(picture);
  banner->setFixedSize(BannerSize);
  return banner;
}

QToolButton* MakeGlyphButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph) {
  auto* button = MakeNamed<QToolButton>(parent, name);
  // The style's icon has its own disabled look: the two glyphs of the design.
  button->setIcon(parent->style()->standardIcon(glyph));
  button->setAutoRaise(true);
  return button;
}

// The position in this list is the index in both case boxes, so reordering it changes what a
// chosen index stands for. The first entry is the one selected at the start.
const char16_t* const CaseCaptions[] = {u"(Do not change)", u"Title Case", u"UPPER CASE", u"lower case",
                                        u"Sentence case"};

}  // namespace

// Panels are built first and stacked afterwards, top to bottom in the order of the addWidget
// calls. The build order matters too: BuildMaskCasePanel uses Grid, which BuildGridPanel creates.
void TMain::BuildLayout() {
  auto* client = MakeNamed<QWidget>(this, "Client");
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(client);

  BuildCuePanel();
  BuildGridPanel();
  BuildTagsPanel();
  BuildMaskCasePanel();
  BuildSplitPanel();
  column->addWidget(PAN_Cue);
  // The only row with a stretch factor, so the grid takes the spare height while the other panels
  // keep their fixed ones.
  column->addWidget(PAN_Grid, 1);
  column->addWidget(PAN_Tags);
  column->addWidget(PAN_MaskCase);
  column->addWidget(PAN_Split);

  BuildMenus();
  BuildPopupMenus();

  // The socket and its timer are only prepared here; no connection is opened and the timeout is
  // not started.
  INET_Version = new QTcpSocket(this);
  INET_Version->setObjectName(u"INET_Version"_s);
  INET_VersionTimeout = new QTimer(this);
  INET_VersionTimeout->setObjectName(u"INET_VersionTimeout"_s);
  // One timeout per start, so a check that gets no answer is ended once and not again and again.
  INET_VersionTimeout->setSingleShot(true);
  INET_VersionTimeout->setInterval(UpdateTimeoutMs);
  Banner_Rotation = new QTimer(this);
  Banner_Rotation->setObjectName(u"Banner_Rotation"_s);
  // In milliseconds, so the banners turn every 7.5 seconds. The timer runs from here on, but its
  // timeout reaches a handler only once ConnectControls has run.
  Banner_Rotation->setInterval(7500);
  Banner_Rotation->start();
}

void TMain::BuildCuePanel() {
  PAN_Cue = MakePanel(this, "PAN_Cue", CuePanelHeight);
  auto* row = new QHBoxLayout(PAN_Cue);
  row->setContentsMargins(4, 1, 1, 1);
  row->setSpacing(4);
  auto* labels = new QVBoxLayout;
  labels->setSpacing(0);
  row->addLayout(labels, 1);

  // Builds one line of fixed label and bold value. The pointers come in by reference, so the call
  // fills the window's own members.
  const auto addLine = [&](QWidget*& panel, QLabel*& fixed, ClickableLabel*& value, const char* panelName,
                           const char* fixedName, const char* valueName, const QString& caption) {
    panel = MakePanel(PAN_Cue, panelName);
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(0, 0, 0, 0);
    fixed = MakeNamed<QLabel>(panel, fixedName, caption);
    value = MakeNamed<ClickableLabel>(panel, valueName);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    // An arrow for now; FillGrid switches to the pointing hand when a sheet is shown and back when
    // it is cleared.
    value->setCursor(Qt::ArrowCursor);
    // This policy makes the label emit customContextMenuRequested, which ConnectControls answers
    // with PopupCue. Without it a right click on the label would not open that menu.
    value->setContextMenuPolicy(Qt::CustomContextMenu);
    fixed->setContextMenuPolicy(Qt::CustomContextMenu);
    line->addWidget(fixed);
    line->addWidget(value, 1);
    labels->addWidget(panel);
  };
  addLine(PAN_CueArtist, FIX_CueArtist, LBL_CueArtist, "PAN_CueArtist", "FIX_CueArtist", "LBL_CueArtist", u"Artist:"_s);
  addLine(PAN_CueTitle, FIX_CueTitle, LBL_CueTitle, "PAN_CueTitle", "FIX_CueTitle", "LBL_CueTitle", u"Title:"_s);
  // The fixed labels line up, whatever their captions.
  FIX_CueArtist->setMinimumWidth(60);
  FIX_CueTitle->setMinimumWidth(60);

  // Both banners are added after the stretching label column, which pushes them to the right edge
  // of the panel.
  Sponsor = MakeBanner(PAN_Cue, "Sponsor", BannerPicture(u"Sponsor"_s, QColor(0x2E, 0x5E, 0x9E)));
  SitePailwood = MakeBanner(PAN_Cue, "SitePailwood", BannerPicture(u"Pailwood"_s, QColor(0x3A, 0x7D, 0x44)));
  for (ClickableLabel* banner : {Sponsor, SitePailwood}) {
    banner->setCursor(Qt::PointingHandCursor);
    row->addWidget(banner, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
}

void TMain::BuildGridPanel() {
  PAN_Grid = MakePanel(this, "PAN_Grid");
  auto* area = new QVBoxLayout(PAN_Grid);
  area->setContentsMargins(0, 0, 0, 0);
  Grid = new TTrackGrid(PAN_Grid);
  area->addWidget(Grid);
  Grid->setColumnCount(GridColumnCount);
  // The same number as ClearedRowCount in TMainGrid.cpp, so the empty grid looks alike before and
  // after FillGrid clears it.
  Grid->setRowCount(11);
  // The six captions follow the column numbers that WriteTrackRow uses, from 0 for the check box
  // to 5 for the pregap.
  Grid->setHorizontalHeaderLabels({u"A"_s, u"Track"_s, u"Artist"_s, u"Title"_s, u"Length"_s, u"Pregap"_s});
  for (int i = 0; i < GridColumnCount; ++i) Grid->setColumnWidth(i, DesignedColumnWidths[static_cast<size_t>(i)]);

  // The painter asks for a row's tick each time it needs it, so a change in Selection shows after
  // a mere repaint. A row beyond the flags, such as a blank row of the empty grid, gives nullopt
  // instead of ticked or unticked.
  auto* painter = new GridCellPainter(Grid, [this](int row) -> std::optional<bool> {
    if (row < 0 || row >= SelectionCount()) return std::nullopt;
    return Selection[static_cast<size_t>(row)] != 0;
  });
  Grid->setItemDelegate(painter);
}

void TMain::BuildTagsPanel() {
  PAN_Tags = MakePanel(this, "PAN_Tags", TagsPanelHeight);
  auto* grid = new QGridLayout(PAN_Tags);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(2);
  LBL_Comment = MakeNamed<QLabel>(PAN_Tags, "LBL_Comment", u"Comment:"_s);
  TXT_Comment = MakeNamed<QLineEdit>(PAN_Tags, "TXT_Comment");
  LBL_Year = MakeNamed<QLabel>(PAN_Tags, "LBL_Year", u"Year:"_s);
  TXT_Year = MakeNamed<QLineEdit>(PAN_Tags, "TXT_Year");
  TXT_Year->setMaxLength(5);
  TXT_Year->setFixedWidth(60);
  LBL_Genre = MakeNamed<ClickableLabel>(PAN_Tags, "LBL_Genre");
  LBL_Genre->setText(u"Genre:"_s);
  // The resting look of the link, underlined but not bold, which LBL_GenreMouseLeave restores.
  QFont underlined = LBL_Genre->font();
  underlined.setUnderline(true);
  LBL_Genre->setFont(underlined);
  LBL_Genre->setCursor(Qt::PointingHandCursor);
  CMB_Genre = MakeNamed<QComboBox>(PAN_Tags, "CMB_Genre");
  CMB_Genre->setEditable(true);
  // A genre typed and confirmed with Enter is not added to the list, so the list stays as
  // FillGenreCombo built it.
  CMB_Genre->setInsertPolicy(QComboBox::NoInsert);

  grid->addWidget(LBL_Comment, 0, 0);
  // The comment box spans columns 1 to 4, above both the year and the genre; the genre box takes
  // columns 3 and 4, and column 3 takes the spare width.
  grid->addWidget(TXT_Comment, 0, 1, 1, 4);
  grid->addWidget(LBL_Year, 1, 0);
  grid->addWidget(TXT_Year, 1, 1);
  grid->addWidget(LBL_Genre, 1, 2, Qt::AlignRight);
  grid->addWidget(CMB_Genre, 1, 3, 1, 2);
  grid->setColumnStretch(3, 1);
}

// Puts the mask controls and the case boxes side by side in two sub-panels. They are separate so
// that SetUiEnabled can switch the case panel as a whole while EnableMaskControls handles the
// mask.
void TMain::BuildMaskCasePanel() {
  PAN_MaskCase = MakePanel(this, "PAN_MaskCase", MaskCasePanelHeight);
  auto* row = new QHBoxLayout(PAN_MaskCase);
  row->setContentsMargins(4, 2, 4, 2);

  PAN_Mask = MakePanel(PAN_MaskCase, "PAN_Mask");
  auto* mask = new QGridLayout(PAN_Mask);
  mask->setContentsMargins(0, 0, 0, 0);
  mask->setVerticalSpacing(2);
  CHK_FileMask = MakeNamed<QCheckBox>(PAN_Mask, "CHK_FileMask", u"File mask"_s);
  CMB_Mask = MakeNamed<QComboBox>(PAN_Mask, "CMB_Mask");
  // The width is reckoned from the 16 characters set below and not from the longest mask, so a
  // long mask cannot widen the window.
  CMB_Mask->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  CMB_Mask->setMinimumContentsLength(16);
  BTN_AddMask = MakeGlyphButton(PAN_Mask, "BTN_AddMask", QStyle::SP_FileDialogNewFolder);
  BTN_DelMask = MakeGlyphButton(PAN_Mask, "BTN_DelMask", QStyle::SP_TrashIcon);
  BTN_ModMask = MakeGlyphButton(PAN_Mask, "BTN_ModMask", QStyle::SP_FileDialogDetailedView);
  CHK_Underscore = MakeNamed<QCheckBox>(PAN_Mask, "CHK_Underscore", u"Replace spaces with underscores"_s);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addWidget(CMB_Mask, 1);
  buttons->addWidget(BTN_AddMask);
  buttons->addWidget(BTN_DelMask);
  buttons->addWidget(BTN_ModMask);
  mask->addWidget(CHK_FileMask, 0, 0);
  mask->addLayout(buttons, 0, 1);
  // Spans both columns, below the check box and the row of mask buttons.
  mask->addWidget(CHK_Underscore, 1, 0, 1, 2);
  mask->setColumnStretch(1, 1);

  PAN_Case = MakePanel(PAN_MaskCase, "PAN_Case");
  auto* cases = new QGridLayout(PAN_Case);
  cases->setContentsMargins(0, 0, 0, 0);
  cases->setVerticalSpacing(2);
  LBL_CaseFile = MakeNamed<QLabel>(PAN_Case, "LBL_CaseFile", u"File:"_s);
  CMB_CaseFile = MakeNamed<QComboBox>(PAN_Case, "CMB_CaseFile");
  LBL_CaseTags = MakeNamed<QLabel>(PAN_Case, "LBL_CaseTags", u"Tags:"_s);
  CMB_CaseTags = MakeNamed<QComboBox>(PAN_Case, "CMB_CaseTags");
  // Both boxes get the same captions in the same order, so an index means the same in either.
  for (const char16_t* caption : CaseCaptions) {
    CMB_CaseFile->addItem(QString::fromUtf16(caption));
    CMB_CaseTags->addItem(QString::fromUtf16(caption));
  }
  CMB_CaseFile->setCurrentIndex(0);
  CMB_CaseTags->setCurrentIndex(0);
  cases->addWidget(LBL_CaseFile, 0, 0);
  cases->addWidget(CMB_CaseFile, 0, 1);
  cases->addWidget(LBL_CaseTags, 1, 0);
  cases->addWidget(CMB_CaseTags, 1, 1);

  // One picture for each mix of ticked and enabled, drawn in the style and palette the window has
  // at this moment.
  IMG_CheckE = MakePicture(PAN_Case, "IMG_CheckE", CheckBoxPicture(this, true, true));
  IMG_UncheckE = MakePicture(PAN_Case, "IMG_UncheckE", CheckBoxPicture(this, false, true));
  IMG_CheckD = MakePicture(PAN_Case, "IMG_CheckD", CheckBoxPicture(this, true, false));
  IMG_UncheckD = MakePicture(PAN_Case, "IMG_UncheckD", CheckBoxPicture(this, false, false));
  // Relies on BuildGridPanel having installed the painter. With another kind of delegate the cast
  // gives null and the pictures are simply not passed on.
  if (auto* painter = qobject_cast<GridCellPainter*>(Grid->itemDelegate())) {
    // The order differs from the creation order above: both ticked pictures first, then both
    // unticked ones, each pair enabled before disabled.
    painter->SetPictures({IMG_CheckE->pixmap(), IMG_CheckD->pixmap(), IMG_UncheckE->pixmap(), IMG_UncheckD->pixmap()});
  }

  // The two halves share the width 3 to 2 where their minimum sizes allow: of 500 pixels to share,
  // about 300 go to the mask and 200 to the case boxes.
  row->addWidget(PAN_Mask, 3);
  row->addSpacing(8);
  row->addWidget(PAN_Case, 2);
}

void TMain::BuildSplitPanel() {
  PAN_Split = MakePanel(this, "PAN_Split", SplitPanelHeight);
  auto* row = new QHBoxLayout(PAN_Split);
  row->setContentsMargins(4, 2, 4, 2);
  BTN_Split = MakeNamed<QPushButton>(PAN_Split, "BTN_Split", u"Split!"_s);
  // Disabled at the start, like the two gap boxes below; SetUiEnabled later sets all three from
  // the loaded sheet and the state of CHK_AddGaps.
  BTN_Split->setEnabled(false);
  BTN_Split->setMinimumWidth(90);
  BTN_Stop =
      MakeNamed<QPushButton>(PAN_Split, "BTN_Stop", style()->standardIcon(QStyle::SP_DialogCancelButton), u"Stop"_s);
  BTN_Stop->setMinimumWidth(90);
  // Hidden at first. A hidden widget takes no room in the layout, so Split and Stop can take turns
  // in the same place.
  BTN_Stop->hide();
  CHK_AddGaps = MakeNamed<QCheckBox>(PAN_Split, "CHK_AddGaps", u"Add gaps"_s);
  CHK_InvertGaps = MakeNamed<QCheckBox>(PAN_Split, "CHK_InvertGaps", u"Invert gaps"_s);
  CHK_AddGaps->setEnabled(false);
  CHK_InvertGaps->setEnabled(false);
  BAR_Total = MakeNamed<QProgressBar>(PAN_Split, "BAR_Total");
  BAR_Current = MakeNamed<QProgressBar>(PAN_Split, "BAR_Current");
  for (QProgressBar* bar : {BAR_Total, BAR_Current}) {
    bar->setTextVisible(false);
    bar->setFixedHeight(12);
    // A new progress bar starts in its reset state, below the minimum; this gives it a real value
    // of zero.
    bar->setValue(0);
  }
  auto* gaps = new QVBoxLayout;
  gaps->setSpacing(0);
  gaps->addWidget(CHK_AddGaps);
  gaps->addWidget(CHK_InvertGaps);
  auto* bars = new QVBoxLayout;
  bars->setSpacing(2);
  bars->addWidget(BAR_Total);
  bars->addWidget(BAR_Current);
  row->addWidget(BTN_Split);
  row->addWidget(BTN_Stop);
  row->addLayout(gaps);
  row->addLayout(bars, 1);
}

// Adds an action to the menu, which owns it, and stores it in the given member. A null handler
// leaves the action unconnected: the caller then connects it itself, as is done for the items
// whose method needs an argument.
QAction* TMain::AddItem(QMenu* menu, QAction*& item, const char* name, const char* caption, void (TMain::*handler)(),
                        const QKeySequence& shortcut) {
  item = menu->addAction(QString::fromUtf8(caption));
  item->setObjectName(QString::fromLatin1(name));
  // An empty sequence means the item has no shortcut.
  if (!shortcut.isEmpty()) item->setShortcut(shortcut);
  if (handler != nullptr) connect(item, &QAction::triggered, this, handler);
  return item;
}

// Builds the menu bar from left to right. Items whose method takes no argument are connected by
// AddItem; the track and selection items are connected at the end, through lambdas that supply the
// argument.
void TMain::BuildMenus() {
  Menu = MakeNamed<QMenuBar>(this, "Menu");
  setMenuBar(Menu);
  const auto addMenu = [this](QMenu*& menu, const char* name, const char* caption) {
    menu = Menu->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromLatin1(name));
    // The menu and the action that shows it in the bar are two objects, so the action gets a name
    // of its own, such as MENU_File_Item.
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + u"_Item"_s);
  };

  addMenu(MENU_File, "MENU_File", "&File");
  AddItem(MENU_File, MENU_File_Open, "MENU_File_Open", "&Open CUE file...", &TMain::MENU_File_OpenClick,
          QKeySequence(Qt::CTRL | Qt::Key_F12));
  AddItem(MENU_File, MENU_File_Save, "MENU_File_Save", "&Save CUE file", &TMain::MENU_File_SaveClick,
          QKeySequence(Qt::CTRL | Qt::Key_S));
  AddItem(MENU_File, MENU_File_SaveAs, "MENU_File_SaveAs", "&Save CUE file copy as...", &TMain::MENU_File_SaveAsClick);
  AddItem(MENU_File, MENU_File_Close, "MENU_File_Close", "&Close CUE file", &TMain::MENU_File_CloseClick);
  MENU_File->addSeparator();
  AddItem(MENU_File, MENU_File_Conf, "MENU_File_Conf", "&Configuration", &TMain::MENU_File_ConfClick,
          QKeySequence(Qt::Key_F6));
  MENU_File->addSeparator();
  AddItem(MENU_File, MENU_File_Exit, "MENU_File_Exit", "E&xit", &TMain::MENU_File_ExitClick,
          QKeySequence(Qt::CTRL | Qt::Key_Q));

  addMenu(MENU_Edit, "MENU_Edit", "&Edit");
  AddItem(MENU_Edit, MENU_Edit_ModDisk, "MENU_Edit_ModDisk", "Modify disk data", &TMain::EditDiscData);
  // No handler here, because EditTrackData needs a row; the connection below reads it from the
  // action.
  AddItem(MENU_Edit, MENU_Edit_ModTrack, "MENU_Edit_ModTrack", "Modify track data", nullptr);
  MENU_Edit->addSeparator();
  AddItem(MENU_Edit, MENU_Edit_SwapDisk, "MENU_Edit_SwapDisk", "Swap artist with title for this disk",
          &TMain::SwapDiscPerformerTitle);
  AddItem(MENU_Edit, MENU_Edit_SwapTrack, "MENU_Edit_SwapTrack", "Swap artist with title for this track", nullptr);
  AddItem(MENU_Edit, MENU_Edit_SwapAllTrack, "MENU_Edit_SwapAllTrack", "Swap artists with titles for all tracks",
          &TMain::SwapAllTracks);
  MENU_Edit->addSeparator();
  AddItem(MENU_Edit, MENU_Edit_SelAll, "MENU_Edit_SelAll", "Select all tracks", nullptr,
          QKeySequence(Qt::CTRL | Qt::Key_A));
  AddItem(MENU_Edit, MENU_Edit_SelNone, "MENU_Edit_SelNone", "Unselect all tracks", nullptr);
  AddItem(MENU_Edit, MENU_Edit_SelInvert, "MENU_Edit_SelInvert", "Invert tracks selection", nullptr,
          QKeySequence(Qt::CTRL | Qt::Key_I));

  addMenu(MENU_View, "MENU_View", "&View");
  AddItem(MENU_View, MENU_View_Font, "MENU_View_Font", "Choose font...", &TMain::MENU_View_FontClick);
  AddItem(MENU_View, MENU_View_FontDef, "MENU_View_FontDef", "Default font", &TMain::MENU_View_FontDefClick);
  MENU_View->addSeparator();
  AddItem(MENU_View, MENU_View_Log, "MENU_View_Log", "Show &log window", &TMain::MENU_View_LogClick,
          QKeySequence(Qt::CTRL | Qt::Key_L));
  // Checkable, so the item can show a tick.
  MENU_View_Log->setCheckable(true);

  addMenu(MENU_Tool, "MENU_Tool", "&Tools");
  AddItem(MENU_Tool, MENU_Tool_Info, "MENU_Tool_Info", "&Audio file information...", &TMain::MENU_Tool_InfoClick);
  AddItem(MENU_Tool, MENU_Tool_Genres, "MENU_Tool_Genres", "Custom &genres...", &TMain::MENU_Tool_GenresClick);

  addMenu(MENU_Lang, "MENU_Lang", "&Language");
  AddItem(MENU_Lang, MENU_Lang_Translate, "MENU_Lang_Translate", "&Translate...", &TMain::MENU_Lang_TranslateClick);
  MENU_Lang_Null1 = MENU_Lang->addSeparator();
  MENU_Lang_Null1->setObjectName(u"MENU_Lang_Null1"_s);
  // BuildLanguageMenu inserts each language before this separator, so the languages stand between
  // the two separators in the order they are added.
  MENU_Lang_Null2 = MENU_Lang->addSeparator();
  MENU_Lang_Null2->setObjectName(u"MENU_Lang_Null2"_s);
  AddItem(MENU_Lang, MENU_Lang_Refresh, "MENU_Lang_Refresh", "&Refresh languages", &TMain::MENU_Lang_RefreshClick,
          QKeySequence(Qt::Key_F5));
  // Exclusive, so ticking one language unticks the previous one. The group is also the list by
  // which BuildLanguageMenu finds the old items to delete and ApplyLanguage finds an item by its
  // index.
  LanguageItems = new QActionGroup(this);
  LanguageItems->setExclusive(true);

  addMenu(MENU_Help, "MENU_Help", "&Help");
  AddItem(MENU_Help, MENU_Help_Online, "MENU_Help_Online", "&Online tutorial", &TMain::MENU_Help_OnlineClick,
          QKeySequence(Qt::Key_F1));
  AddItem(MENU_Help, MENU_Help_Tutorial, "MENU_Help_Tutorial", "&Files mask tutorial", &TMain::MENU_Help_TutorialClick);
  MENU_Help->addSeparator();
  AddItem(MENU_Help, MENU_Help_Updates, "MENU_Help_Updates", "Check for updates...", &TMain::MENU_Help_UpdatesClick);
  AddItem(MENU_Help, MENU_Help_Donation, "MENU_Help_Donation", "&Make a donation...", &TMain::MENU_Help_DonationClick);
  AddItem(MENU_Help, MENU_Help_Homepage, "MENU_Help_Homepage", "Korvalin homepage...", &TMain::MENU_Help_HomepageClick);
  AddItem(MENU_Help, MENU_Help_About, "MENU_Help_About", "&About Korvalin...", &TMain::MENU_Help_AboutClick);

  // The track items act on the row remembered when the menu was prepared.
  connect(MENU_Edit_ModTrack, &QAction::triggered, this, [this] { EditTrackData(MENU_Edit_ModTrack->data().toInt()); });
  connect(MENU_Edit_SwapTrack, &QAction::triggered, this,
          [this] { SwapTrackPerformerTitle(MENU_Edit_SwapTrack->data().toInt()); });
  // The argument picks the action on the flags: 1 ticks, 0 unticks and -1 inverts.
  connect(MENU_Edit_SelAll, &QAction::triggered, this, [this] { SelectAllTracks(1); });
  connect(MENU_Edit_SelNone, &QAction::triggered, this, [this] { SelectAllTracks(0); });
  connect(MENU_Edit_SelInvert, &QAction::triggered, this, [this] { SelectAllTracks(-1); });
  // The menus are brought up to date as they are about to open; for Edit this runs
  // RefreshActionStates, which also stores the current row in the track items.
  connect(MENU_File, &QMenu::aboutToShow, this, &TMain::MENU_FileClick);
  connect(MENU_Edit, &QMenu::aboutToShow, this, &TMain::MENU_EditClick);
  connect(MENU_View, &QMenu::aboutToShow, this, &TMain::MENU_ViewClick);
}

// The grid popup and the disc popup repeat items of the Edit menu and lead to the same methods, so
// a change of behaviour in one place holds for both.
void TMain::BuildPopupMenus() {
  PopupGrid = MakeNamed<QMenu>(this, "PopupGrid");
  AddItem(PopupGrid, POPUPGRID_Modify, "POPUPGRID_Modify", "Modify track data", nullptr);
  AddItem(PopupGrid, POPUPGRID_Swap, "POPUPGRID_Swap", "Swap artist with title for this track", nullptr);
  PopupGrid->addSeparator();
  // RefreshActionStates copies the text of this item and of the three selection items to the Edit
  // menu.
  AddItem(PopupGrid, POPUPGRID_SwapAll, "POPUPGRID_SwapAll", "Swap artists with titles for all tracks",
          &TMain::SwapAllTracks);
  PopupGrid->addSeparator();
  AddItem(PopupGrid, POPUPGRID_SelAll, "POPUPGRID_SelAll", "Select all tracks", nullptr);
  AddItem(PopupGrid, POPUPGRID_SelNone, "POPUPGRID_SelNone", "Unselect all tracks", nullptr);
  AddItem(PopupGrid, POPUPGRID_SelInvert, "POPUPGRID_SelInvert", "Invert tracks selection", nullptr);
  // Uses the row stored in this action when the states were last refreshed, which GridMouseUp has
  // made the clicked one before the popup opens.
  connect(POPUPGRID_Modify, &QAction::triggered, this, [this] { EditTrackData(POPUPGRID_Modify->data().toInt()); });
  connect(POPUPGRID_Swap, &QAction::triggered, this,
          [this] { SwapTrackPerformerTitle(POPUPGRID_Swap->data().toInt()); });
  connect(POPUPGRID_SelAll, &QAction::triggered, this, [this] { SelectAllTracks(1); });
  connect(POPUPGRID_SelNone, &QAction::triggered, this, [this] { SelectAllTracks(0); });
  connect(POPUPGRID_SelInvert, &QAction::triggered, this, [this] { SelectAllTracks(-1); });
  connect(PopupGrid, &QMenu::aboutToShow, this, &TMain::POPUPGRID_OnPopup);

  PopupCue = MakeNamed<QMenu>(this, "PopupCue");
  // The disc items need no row, so they go straight to the methods through AddItem.
  AddItem(PopupCue, POPUPCUE_Modify, "POPUPCUE_Modify", "Modify disk data", &TMain::EditDiscData);
  AddItem(PopupCue, POPUPCUE_Swap, "POPUPCUE_Swap", "Swap artist with title for this disk",
          &TMain::SwapDiscPerformerTitle);
  connect(PopupCue, &QMenu::aboutToShow, this, &TMain::POPUPCUE_OnPopup);
}

// Runs after BuildLayout: it uses the controls through their member pointers without testing them.
void TMain::ConnectControls() {
  Grid->OnMouseDown = [this](Qt::MouseButton button, const QPoint& position) { GridMouseDown(button, position); };
  Grid->OnMouseUp = [this](Qt::MouseButton button, const QPoint& position) { GridMouseUp(button, position); };
  Grid->OnClick = [this](const QPoint& mouse) { GridClick(mouse); };
  Grid->OnDblClick = [this](const QPoint& mouse) { GridDblClick(mouse); };
  Grid->OnKeyPress = [this](int key) { GridKeyPress(key); };
  // A pair: resizing the grid works out the widths from the stored shares, and releasing the
  // header stores new shares from the widths.
  Grid->OnResize = [this] { ResizeColumns(); };
  Grid->OnHeaderRelease = [this] { StoreColumnProportions(); };
  // Keeps the track items right when the row changes with no menu opened. The lambda drops the row
  // and column numbers the signal carries.
  connect(Grid, &QTableWidget::currentCellChanged, this, [this] { RefreshActionStates(); });
  // textEdited reports typing but not setText, so filling or clearing these boxes from code does
  // not count as an edit. The genre box has a line edit only because BuildTagsPanel made it
  // editable.
  for (QLineEdit* box : {TXT_Comment, TXT_Year, CMB_Genre->lineEdit()})
    connect(box, &QLineEdit::textEdited, this, &TMain::DiscFieldEdited);
  // Emitted when the user picks an entry, even the same one again, and not when code calls
  // setCurrentIndex.
  connect(CMB_Genre, &QComboBox::activated, this, &TMain::DiscFieldEdited);

  for (ClickableLabel* label : {LBL_CueArtist, LBL_CueTitle})
    connect(label, &ClickableLabel::clicked, this, &TMain::PANCUE_Click);
  // The list type is spelled out because the labels are of two classes, from which the compiler
  // could not deduce a common one. A right click opens the disc menu on all four, while a left
  // click acts only on the two values.
  for (QWidget* label : std::initializer_list<QWidget*>{FIX_CueArtist, LBL_CueArtist, FIX_CueTitle, LBL_CueTitle}) {
    connect(label, &QWidget::customContextMenuRequested, this,
            [this, label](const QPoint& position) { PopupCue->popup(label->mapToGlobal(position)); });
  }
  connect(Sponsor, &ClickableLabel::clicked, this, &TMain::SponsorClick);
  connect(SitePailwood, &ClickableLabel::clicked, this, &TMain::SitePailwoodClick);
  connect(LBL_Genre, &ClickableLabel::clicked, this, &TMain::LBL_GenreClick);
  connect(LBL_Genre, &ClickableLabel::entered, this, &TMain::LBL_GenreMouseEnter);
  connect(LBL_Genre, &ClickableLabel::left, this, &TMain::LBL_GenreMouseLeave);
  connect(BTN_AddMask, &QToolButton::clicked, this, &TMain::BTN_AddMaskClick);
  connect(BTN_DelMask, &QToolButton::clicked, this, &TMain::BTN_DelMaskClick);
  connect(BTN_ModMask, &QToolButton::clicked, this, &TMain::BTN_ModMaskClick);
  // clicked is not emitted by setChecked, so setting the box from code does not run the handler.
  connect(CHK_FileMask, &QCheckBox::clicked, this, &TMain::CHK_FileMaskClick);
  connect(CHK_AddGaps, &QCheckBox::clicked, this, &TMain::CHK_AddGapsClick);
  connect(BTN_Split, &QPushButton::clicked, this, &TMain::BTN_SplitClick);
  connect(BTN_Stop, &QPushButton::clicked, this, &TMain::BTN_StopClick);
  connect(Banner_Rotation, &QTimer::timeout, this, &TMain::Banner_RotationTimer);
  connect(INET_Version, &QTcpSocket::connected, this, &TMain::INET_VersionConnect);
  connect(INET_Version, &QTcpSocket::readyRead, this, &TMain::INET_VersionRead);
  connect(INET_Version, &QTcpSocket::disconnected, this, &TMain::INET_VersionClosed);
  // Queued: a refused connection may be reported inside connectToHost itself.
  connect(INET_Version, &QTcpSocket::errorOccurred, this, &TMain::INET_VersionError, Qt::QueuedConnection);
  // When time runs out the check is finished with nullopt in place of an answer.
  connect(INET_VersionTimeout, &QTimer::timeout, this, [this] { FinishUpdateCheck(std::nullopt); });
}
