// The main window's table of language texts: menu captions, the four caption formats of
// the disc and track items, labels, list entries, the grid's header and the hints.
#include "app/main/TMainTexts.h"

#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "app/main/TMain.h"
#include "app/main/TTrackGrid.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/texts/TextTable.h"
#include "app/texts/TextTargets.h"
#include "app/widgets/ClickableLabel.h"

namespace {

// The returned function keeps the grid pointer and the column, so it must not run after the grid
// is gone. It looks the cell up anew on each run: the first run may have to create it, a later one
// finds it and only replaces its text.
TextTarget HeaderCellOf(QTableWidget* grid, int column) {
  return [grid, column](const std::u16string& text) {
    // Qt gives null here for a column whose header item was never set.
    QTableWidgetItem* header = grid->horizontalHeaderItem(column);
    if (header == nullptr) {
      header = new QTableWidgetItem;
      // The table owns the item from here on. It takes items only for columns it has, so the
      // column count must be set before the texts are applied.
      grid->setHorizontalHeaderItem(column, header);
    }
    header->setText(ToQString(text));
  };
}

// The mask buttons keep their hint aside: they show it only while enabled.
TextTarget MaskHintOf(QToolButton* button) {
  return [button](const std::u16string& text) { button->setProperty(MaskButtonHint, ToQString(text)); };
}

}  // namespace

// Builds rows of section, key and target, adds two steps for the work around the writing, and
// hands everything to ApplyTextTable. The steps and the header targets refer to the window's own
// objects, so they are good only while the window lives.
void ApplyTexts(TMain* window) {
  constexpr std::u16string_view main = u"MainForm";
  // Everything below dereferences the window, so without one only an empty table goes to
  // ApplyTextTable.
  if (window == nullptr) {
    ApplyTextTable(nullptr, TextWindowKind::Form, {});
    return;
  }
  TMain& w = *window;
  // Both choices are read before a row is applied. Read later, they would be whatever the
  // rewriting of the list entries had left, and the closing step would put back the wrong ones.
  const int caseFile = w.CMB_CaseFile->currentIndex();
  const int caseTags = w.CMB_CaseTags->currentIndex();

  std::vector<TextRow> rows = {
      {main, u"Menu_File", CaptionOf(w.MENU_File)},
      {main, u"Menu_File_Open", CaptionOf(w.MENU_File_Open)},
      {main, u"Menu_File_Save", CaptionOf(w.MENU_File_Save)},
      {main, u"Menu_File_SaveAs", CaptionOf(w.MENU_File_SaveAs)},
      {main, u"Menu_File_Close", CaptionOf(w.MENU_File_Close)},
      {main, u"Menu_File_Conf", CaptionOf(w.MENU_File_Conf)},
      {main, u"Menu_File_Exit", CaptionOf(w.MENU_File_Exit)},
      {main, u"Menu_Edit", CaptionOf(w.MENU_Edit)},
      {main, u"Menu_View", CaptionOf(w.MENU_View)},
      {main, u"Menu_View_LogWindow", CaptionOf(w.MENU_View_Log)},
      {main, u"Menu_View_Font", CaptionOf(w.MENU_View_Font)},
      {main, u"Menu_View_FontDef", CaptionOf(w.MENU_View_FontDef)},
      {main, u"Menu_Tool", CaptionOf(w.MENU_Tool)},
      {main, u"Menu_Tool_Info", CaptionOf(w.MENU_Tool_Info)},
      {main, u"Menu_Tool_Genres", CaptionOf(w.MENU_Tool_Genres)},
      {main, u"Menu_Lang", CaptionOf(w.MENU_Lang)},
      {main, u"Menu_Lang_Translate", CaptionOf(w.MENU_Lang_Translate)},
      {main, u"Menu_Lang_Refresh", CaptionOf(w.MENU_Lang_Refresh)},
      {main, u"Menu_Help", CaptionOf(w.MENU_Help)},
      {main, u"Menu_Help_Online", CaptionOf(w.MENU_Help_Online)},
      {main, u"Menu_Help_Tutorial", CaptionOf(w.MENU_Help_Tutorial)},
      {main, u"Menu_Help_Updates", CaptionOf(w.MENU_Help_Updates)},
      {main, u"Menu_Help_Donation", CaptionOf(w.MENU_Help_Donation)},
      {main, u"Menu_Help_Homepage", CaptionOf(w.MENU_Help_Homepage)},
      {main, u"Menu_Help_About", CaptionOf(w.MENU_Help_About)},
      {main, u"Popup_TopModify", MemberText(w.TopModifyText)},
      {main, u"Popup_TopSwapOne", MemberText(w.TopSwapOneText)},
      {main, u"Popup_GridModify", MemberText(w.GridModifyText)},
      {main, u"Popup_GridSwapOne", MemberText(w.GridSwapOneText)},
      {main, u"Popup_GridSwapAll", CaptionOf(w.POPUPGRID_SwapAll)},
      {main, u"Popup_GridSelAll", CaptionOf(w.POPUPGRID_SelAll)},
      {main, u"Popup_GridSelNone", CaptionOf(w.POPUPGRID_SelNone)},
      {main, u"Popup_GridSelInvert", CaptionOf(w.POPUPGRID_SelInvert)},
      {main, u"TextComment", CaptionOf(w.LBL_Comment)},
      {main, u"TextYear", CaptionOf(w.LBL_Year)},
      {main, u"TextGenre", CaptionOf(w.LBL_Genre)},
      {main, u"MaskTitle", CaptionOf(w.CHK_FileMask)},
      {main, u"MaskSpaces", CaptionOf(w.CHK_Underscore)},
      {main, u"CaseFile", CaptionOf(w.LBL_CaseFile)},
      {main, u"CaseTags", CaptionOf(w.LBL_CaseTags)},
  };
  // The position in this array is the position in both lists: Case_3 becomes entry 3 of the file
  // list and entry 3 of the tag list. The loop's bound of 5 has to follow the array's length.
  constexpr std::u16string_view caseKeys[] = {u"Case_0", u"Case_1", u"Case_2", u"Case_3", u"Case_4"};
  for (QComboBox* list : {w.CMB_CaseFile, w.CMB_CaseTags}) {
    for (int i = 0; i < 5; ++i) rows.push_back({main, caseKeys[i], ListEntryOf(list, i)});
  }
  rows.push_back({main, u"ButtonSplit", CaptionOf(w.BTN_Split)});
  rows.push_back({main, u"AddGaps", CaptionOf(w.CHK_AddGaps)});
  rows.push_back({main, u"InvertGaps", CaptionOf(w.CHK_InvertGaps)});
  rows.push_back({SharedSection, u"ButtonStop", CaptionOf(w.BTN_Stop)});
  // FieldArtist and FieldTitle are used twice: here for two labels, with a colon, and below for
  // the header cells, with the text as it is.
  rows.push_back({SharedSection, u"FieldArtist", CaptionWithColonOf(w.FIX_CueArtist)});
  rows.push_back({SharedSection, u"FieldTitle", CaptionWithColonOf(w.FIX_CueTitle)});
  // The order is the grid's column order: FieldPregap at index 5 heads column 5. Moving a column
  // means moving its key, and the bound of 6 below has to match the array.
  constexpr std::u16string_view headerKeys[] = {u"FieldActive", u"FieldTrack",  u"FieldArtist",
                                                u"FieldTitle",  u"FieldLength", u"FieldPregap"};
  for (int column = 0; column < 6; ++column)
    rows.push_back({SharedSection, headerKeys[column], HeaderCellOf(w.Grid, column)});
  rows.push_back({SharedSection, u"ButtonAdd", MaskHintOf(w.BTN_AddMask)});
  rows.push_back({SharedSection, u"ButtonDel", MaskHintOf(w.BTN_DelMask)});
  rows.push_back({SharedSection, u"ButtonMod", MaskHintOf(w.BTN_ModMask)});

  TextTableSteps steps;
  // The two indices are captured by value, since they are locals that the step must carry along;
  // the window is captured by reference.
  steps.Closing = [&w, caseFile, caseTags] {
    // An index of -1, no choice made, survives too: setCurrentIndex(-1) leaves the list without a
    // selection.
    w.CMB_CaseFile->setCurrentIndex(caseFile);
    w.CMB_CaseTags->setCurrentIndex(caseTags);
    // The state passed in is the one the mask list already has, so nothing is switched on or off.
    // The call is for the hints: the rows above only stored the new ones in the buttons'
    // properties.
    w.EnableMaskControls(w.CMB_Mask->isEnabled());
  };
  steps.AfterReadingOrder = [&w] { AdjustMenuBiDi(w.Menu); };
  ApplyTextTable(window, TextWindowKind::Form, rows, steps);
}
