// The track grid and the editing of the working sheet: filling the grid, toggling the
// tracks' check boxes, the popup and Edit menus, the editors, the swaps, enabling the
// window around a task, the caption and the column widths.
#include <algorithm>

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/editors/TEditDisk.h"
#include "app/editors/TEditDiskTexts.h"
#include "app/editors/TEditTrack.h"
#include "app/editors/TEditTrackTexts.h"
#include "app/main/GridRules.h"
#include "app/main/MenuCaptions.h"
#include "app/main/TMain.h"
#include "app/tasks/TaskProgress.h"
#include "app/main/TTrackGrid.h"
#include "app/program/AppValues.h"
#include "app/program/FormatTime.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/widgets/ClickableLabel.h"
#include "platform/Format.h"

namespace {

// Shows the parsed sheet in the track grid and changes it through editors and swaps. FillGrid
// rebuilds the display from SheetParser, while an edit rewrites only its own row or labels and
// ends in MarkSheetModified, which renews the caption and the menu states. The tick of a track
// lives in Selection, not in the table's cells, so changing one calls for a repaint of the
// viewport. CanClose is the shared switch: SetUiEnabled sets it, the menu states follow it, and
// the editors and swaps refuse to run while it is false.
constexpr int ClearedRowCount = 11;  // data rows of an empty grid, under the header

// A cell has no item until one is set, so the first write creates it and hands it to the grid,
// which owns it; later writes reuse it.
void SetCell(QTableWidget* grid, int row, int column, const std::u16string& text) {
  QTableWidgetItem* item = grid->item(row, column);
  if (item == nullptr) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  item->setText(ToQString(text));
}

// Without a configuration window the answer is false, so lengths can be written before it exists.
bool ShowCents() { return Cfg != nullptr && Cfg->CHK_Cent->isChecked(); }

}  // namespace

// --- filling ---

void TMain::FillGrid(bool clear) {
  Grid->scrollToTop();
  UpdateCaption();
  if (clear) {
    FreeSelection();
    // No sheet, nothing done: the bars are empty (full after a task means it ended).
    if (Progress) Progress->ToMinimum();
    Grid->setRowCount(ClearedRowCount);
    for (int row = 0; row < ClearedRowCount; ++row) {
      for (int column = 0; column < GridColumnCount; ++column) SetCell(Grid, row, column, u" ");
    }
    TXT_Year->clear();
    TXT_Comment->clear();
    CMB_Genre->setCurrentIndex(-1);
    CMB_Genre->setEditText(QString());
    DiscFieldsShown = {};
    LBL_CueTitle->clear();
    LBL_CueArtist->clear();
    LBL_CueTitle->setCursor(Qt::ArrowCursor);
    LBL_CueArtist->setCursor(Qt::ArrowCursor);
  } else {
    RefreshDiscLabels();
    LBL_CueTitle->setCursor(Qt::PointingHandCursor);
    LBL_CueArtist->setCursor(Qt::PointingHandCursor);
    const int count = SheetParser.GetTrackCount();
    SetSelection(count + 1, 1);
    // A sheet without tracks still gets one row, filled with blanks below. The row count has to be
    // set before the loop, since WriteTrackRow skips a track that has no row.
    Grid->setRowCount(std::max(count, 1));
    if (count < 1) {
      for (int column = 0; column < GridColumnCount; ++column) SetCell(Grid, 0, column, u" ");
    }
    for (int i = 0; i < count; ++i) WriteTrackRow(i);
    FillDiscFields();
  }
  // Comes before RefreshActionStates, which reads the current row to word and enable the track
  // items.
  Grid->setCurrentCell(0, 0);
  ResizeColumns();
  RefreshActionStates();
}

void TMain::WriteTrackRow(int track) {
  const CUE_Track* item = SheetParser.GetTrack(track);
  if (item == nullptr || track >= Grid->rowCount()) return;
  SetCell(Grid, track, 0, u"-");
  SetCell(Grid, track, 1, item->GetNumberText());
  SetCell(Grid, track, 2, item->Performer.Value);
  SetCell(Grid, track, 3, item->Title.Value);
  // Only the length follows the configuration's check box; the pregap passes true whatever the box
  // says.
  SetCell(Grid, track, 4, FormatTime(ShowCents(), false, static_cast<double>(SheetParser.GetTrackLength(track))));
  SetCell(Grid, track, 5, FormatTime(true, true, static_cast<double>(SheetParser.GetTrackPregap(track))));
}

// Rewrites only the number, artist and title, the cells an edit or a swap needs; length and pregap
// keep the text WriteTrackRow gave them.
void TMain::RefreshTrackRow(int track) {
  const CUE_Track* item = SheetParser.GetTrack(track);
  if (item == nullptr || track >= Grid->rowCount()) return;
  SetCell(Grid, track, 1, item->GetNumberText());
  SetCell(Grid, track, 2, item->Performer.Value);
  SetCell(Grid, track, 3, item->Title.Value);
}

void TMain::RefreshDiscLabels() {
  LBL_CueTitle->setText(ToQString(u" " + SheetParser.Title.Value));
  LBL_CueArtist->setText(ToQString(u" " + SheetParser.Performer.Value));
}

// The row number is the track index, counted from 0; it is -1 when no cell is current.
int TMain::CurrentTrack() const { return Grid->currentRow(); }

// --- mouse and keys ---

void TMain::GridMouseDown(Qt::MouseButton button, const QPoint& position) {
  // Remembers where a left press began so that GridClick can compare it with the release. -1
  // stands for no left press.
  if (button == Qt::LeftButton) {
    PressedX = position.x();
    PressedY = position.y();
  } else {
    PressedX = -1;
    PressedY = -1;
  }
}

void TMain::GridClick(const QPoint& mouse) {
  const int track = CurrentTrack();
  const std::optional<QPoint> pressed =
      PressedX >= 0 && PressedY >= 0 ? std::optional<QPoint>(QPoint(PressedX, PressedY)) : std::nullopt;
  // Only column 0 holds the check box, so its rectangle is the target; with no current row it is
  // empty.
  const QRect checkCell = track >= 0 ? Grid->visualRect(Grid->model()->index(track, 0)) : QRect();
  if (ClickTogglesTrack(pressed, mouse, checkCell, track >= 0 && track < SelectionCount())) {
    // Flags are 0 or 1, so the exclusive or turns one into the other.
    Selection[static_cast<size_t>(track)] ^= 1;
    Grid->viewport()->update();
  }
  // Forgets the press, so that a later click cannot be paired with an old position.
  PressedX = -1;
  PressedY = -1;
}

void TMain::GridKeyPress(int key) {
  const int track = CurrentTrack();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    EditTrackData(track);
  } else if (key == Qt::Key_Space && track >= 0 && track < SelectionCount()) {
    Selection[static_cast<size_t>(track)] ^= 1;
    Grid->viewport()->update();
  }
}

void TMain::GridDblClick(const QPoint& mouse) {
  // Every cell of the grid's area lies below its header row.
  if (Grid->indexAt(mouse).isValid()) EditTrackData(CurrentTrack());
}

void TMain::GridMouseUp(Qt::MouseButton button, const QPoint& position) {
  // Runs for each button, before the early returns, so the shares follow the widths now on screen.
  StoreColumnProportions();
  if (button != Qt::RightButton) return;
  const int row = Grid->rowAt(position.y());
  if (row < 0) return;
  // The clicked row becomes current before the popup opens, because the popup's captions and row
  // data are taken from the current row. The column is kept, or set to 0 if there was none.
  Grid->setCurrentCell(row, Grid->currentColumn() < 0 ? 0 : Grid->currentColumn());
  PopupGrid->popup(Grid->viewport()->mapToGlobal(position));
}

// --- popup and Edit menus ---

void TMain::RefreshActionStates() {
  // While SetUiEnabled(false) is in force this is false, and it greys the items handled below
  // whatever the sheet would allow.
  const bool on = CanClose;
  const bool loaded = IsLoaded();
  const int track = CurrentTrack();
  const EditItemStates edit = EditItemStatesFor(loaded, track, TrackCount);

  const auto caption = [](QAction* item, const std::u16string& text, bool enabled) {
    item->setText(ToQString(SheetItemCaption(text, enabled)));
    item->setEnabled(enabled);
  };
  const bool disc = on && edit.Disc;
  const bool one = on && edit.Track;
  const bool all = on && edit.AllTracks;
  const std::u16string discSwap = Format(TopSwapOneText, SheetParser.Performer.Value, SheetParser.Title.Value);
  for (QAction* item : {POPUPCUE_Modify, MENU_Edit_ModDisk}) caption(item, TopModifyText, disc);
  for (QAction* item : {POPUPCUE_Swap, MENU_Edit_SwapDisk}) caption(item, discSwap, disc);

  const CUE_Track* current = one ? SheetParser.GetTrack(track) : nullptr;
  // Rows count from 0 but the caption counts from 1: row 4 is worded as track 5. With no usable
  // track it gets 0.
  const std::u16string trackModify = Format(GridModifyText, one ? track + 1 : 0);
  const std::u16string trackSwap = current != nullptr
                                       ? Format(GridSwapOneText, current->Performer.Value, current->Title.Value)
                                       : Format(GridSwapOneText, u"", u"");
  for (QAction* item : {POPUPGRID_Modify, MENU_Edit_ModTrack}) {
    caption(item, trackModify, one);
    // The triggered handlers read this number back, so the action works on the row its caption
    // describes.
    item->setData(track);
  }
  for (QAction* item : {POPUPGRID_Swap, MENU_Edit_SwapTrack}) {
    caption(item, trackSwap, one);
    item->setData(track);
  }
  for (QAction* item : {POPUPGRID_SwapAll, POPUPGRID_SelAll, POPUPGRID_SelNone, POPUPGRID_SelInvert})
    item->setEnabled(all);
  // The Edit items copy the popup items' text, so a text set on the Edit item alone is overwritten
  // here.
  const std::pair<QAction*, QAction*> copies[] = {{MENU_Edit_SwapAllTrack, POPUPGRID_SwapAll},
                                                  {MENU_Edit_SelAll, POPUPGRID_SelAll},
                                                  {MENU_Edit_SelNone, POPUPGRID_SelNone},
                                                  {MENU_Edit_SelInvert, POPUPGRID_SelInvert}};
  for (const auto& [item, source] : copies) {
    item->setText(source->text());
    item->setEnabled(all);
  }

  const FileItemStates file = FileItemStatesFor(loaded, IsModified);
  MENU_File_Open->setEnabled(on);
  MENU_File_Close->setEnabled(on && file.Close);
  MENU_File_SaveAs->setEnabled(on && file.SaveAs);
  MENU_File_Save->setEnabled(on && file.Save);
  for (QAction* item : {MENU_File_Exit, MENU_File_Conf, MENU_View_Font, MENU_View_FontDef, MENU_View_Log,
                        MENU_Lang_Translate, MENU_Lang_Refresh, MENU_Help_Tutorial, MENU_Tool_Info, MENU_Tool_Genres,
                        MENU_Help_About})
    item->setEnabled(on);
  // An item whose address or host is not set is hidden, and never enabled.
  for (QAction* item : {MENU_Help_Online, MENU_Help_Updates, MENU_Help_Donation, MENU_Help_Homepage})
    item->setEnabled(on && item->isVisible());
  for (QAction* item : LanguageItems->actions()) item->setEnabled(on);
  for (QMenu* menu : {MENU_File, MENU_Edit, MENU_View, MENU_Tool, MENU_Lang, MENU_Help})
    menu->menuAction()->setEnabled(on);
}

// These run just before a menu opens, so its captions and remembered row match the current sheet
// and row.
void TMain::POPUPGRID_OnPopup() { RefreshActionStates(); }
void TMain::POPUPCUE_OnPopup() { RefreshActionStates(); }
void TMain::MENU_EditClick() { RefreshActionStates(); }

// Safe to call with no sheet, as EditDiscData then returns at once.
void TMain::PANCUE_Click() { EditDiscData(); }

// A negative value inverts the flags, and 0 or 1 is stored as it is: with -1, the flags 1, 0, 1
// become 0, 1, 0.
void TMain::SelectAllTracks(int how) {
  if (Selection.empty()) return;
  for (uint8_t& flag : Selection) flag = how < 0 ? static_cast<uint8_t>(flag ^ 1) : static_cast<uint8_t>(how);
  Grid->viewport()->update();
}

// --- editors and swaps ---

void TMain::EditDiscData() {
  if (!IsLoaded() || !CanClose) return;
  ApplyTexts(DiscEditor);
  DiscEditor->setWindowTitle(ToQString(TopModifyText));
  CentreOver(DiscEditor, this);
  // The editor shows the REM lines, so it sees what the boxes hold, and the boxes show
  // what it leaves.
  StoreDiscFields();
  // A cancel, or an accept that changed nothing, ends here without marking the sheet.
  if (DiscEditor->Execute(&SheetParser) != QDialog::Accepted || !DiscEditor->Modified) return;
  RefreshDiscLabels();
  FillDiscFields();
  MarkSheetModified();
}

void TMain::EditTrackData(int track) {
  CUE_Track* item = SheetParser.GetTrack(track);
  if (item == nullptr || !CanClose) return;
  ApplyTexts(TrackEditor);
  // Set after ApplyTexts, so this title with the track's number is the one that stays.
  TrackEditor->setWindowTitle(ToQString(Format(GridModifyText, track + 1)));
  CentreOver(TrackEditor, this);
  if (TrackEditor->Execute(item) != QDialog::Accepted || !TrackEditor->Modified) return;
  RefreshTrackRow(track);
  MarkSheetModified();
}

// The flag comes first, because both the caption and the Save item are worked out from it.
void TMain::MarkSheetModified() {
  IsModified = true;
  UpdateCaption();
  RefreshActionStates();
}

// A swap is an edit like any other: the sheet is marked modified.
void TMain::SwapDiscPerformerTitle() {
  if (!IsLoaded() || !CanClose) return;
  // Only the Value members change places; whatever else the two fields hold stays where it is.
  std::swap(SheetParser.Title.Value, SheetParser.Performer.Value);
  RefreshDiscLabels();
  MarkSheetModified();
}

void TMain::SwapTrackPerformerTitle(int track) {
  CUE_Track* item = SheetParser.GetTrack(track);
  if (item == nullptr || track < 0 || track >= TrackCount || !CanClose) return;
  std::swap(item->Title.Value, item->Performer.Value);
  RefreshTrackRow(track);
  MarkSheetModified();
}

// Takes all tracks, ticked or not, and marks the sheet once after the loop rather than once per
// track.
void TMain::SwapAllTracks() {
  if (TrackCount <= 0 || !CanClose) return;
  for (int track = 0; track < TrackCount; ++track) {
    if (CUE_Track* item = SheetParser.GetTrack(track)) {
      std::swap(item->Title.Value, item->Performer.Value);
      RefreshTrackRow(track);
    }
  }
  MarkSheetModified();
}

// --- enabling, caption, columns ---

void TMain::SetUiEnabled(bool enabled) {
  FreezeRedraw(this, true);
  // Set before RefreshActionStates, which reads it. The redraw freeze spans the whole method, so
  // the many changes show as one.
  CanClose = enabled;
  Grid->setEnabled(enabled);
  QPalette palette = Grid->palette();
  // Without a colour group, setColor sets the role for all groups, so the cell text greys or
  // returns whatever state the grid is painted in.
  palette.setColor(QPalette::Text, enabled ? this->palette().color(QPalette::Active, QPalette::WindowText)
                                           : this->palette().color(QPalette::Disabled, QPalette::WindowText));
  Grid->setPalette(palette);
  const SplitControlStates split = SplitControlStatesFor(enabled, IsLoaded(), CHK_AddGaps->isChecked());
  BTN_Split->setEnabled(split.Split);
  CHK_AddGaps->setEnabled(split.AddGaps);
  CHK_InvertGaps->setEnabled(split.InvertGaps);
  RefreshActionStates();
  for (QWidget* panel : {PAN_CueTitle, PAN_CueArtist, PAN_Tags, PAN_Case}) EnableChildren(panel, enabled);
  CHK_FileMask->setEnabled(enabled);
  // The mask controls are not in the panel list above, because they also depend on their own check
  // box.
  EnableMaskControls(enabled && CHK_FileMask->isChecked());
  AdjustMenuBiDi(Menu);
  FreezeRedraw(this, false);
}

void TMain::UpdateCaption() {
  setWindowTitle(ToQString(MainWindowCaption(AppTitle(), IsLoaded(), SheetParser.Source.Name, IsModified)));
}

// Turns the present widths into shares of the client width; ResizeColumns does the reverse when
// the grid changes size. Columns set by hand therefore keep their proportions as the window grows.
void TMain::StoreColumnProportions() {
  ColumnWidths widths{};
  for (int i = 0; i < GridColumnCount; ++i) widths[static_cast<size_t>(i)] = Grid->columnWidth(i);
  const std::optional<ColumnProportions> measured = MeasureColumnProportions(widths, Grid->ClientWidth());
  if (!measured) return;  // nothing to measure: the shares stay as they were
  ColumnSlack = measured->Slack;
  ColumnShares = measured->Shares;
}

void TMain::ResizeColumns() {
  ColumnProportions proportions;
  proportions.Slack = ColumnSlack;
  proportions.Shares = ColumnShares;
  const ColumnWidths widths = ColumnWidthsFor(Grid->ClientWidth(), proportions);
  for (int i = 0; i < GridColumnCount; ++i) Grid->setColumnWidth(i, widths[static_cast<size_t>(i)]);
}
