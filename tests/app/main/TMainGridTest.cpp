// The track grid of the main window: rows, toggling by mouse and Space, the captions of
// the disc and track items, and the commands that do nothing while a task runs.
#include <algorithm>
#include <numeric>
#include <utility>

#include <QImage>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/widgets/ClickableLabel.h"
#include "app/editors/TEditDisk.h"
#include "app/editors/TEditTrack.h"
#include "app/main/GridCellPainter.h"
#include "app/main/TTrackGrid.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

using testsupport::MainWindowFixture;

// Drives a real TMain window through sent mouse and key events, triggered actions and direct calls
// of its handlers, then reads the outcome from the grid cells, the menu captions, the Selection
// flags and the parsed sheet. Each test starts from ShownWithSheet, so it begins with three tracks
// and four flags set to 1. An editor runs inside the call that opens it; a test therefore queues
// its answer in dialogs_.steps first and checks dialogs_.runs afterwards.
class MainWindowGrid : public MainWindowFixture {};

// The rectangle from visualRect is in viewport coordinates, so mouse events at this point go to
// Grid->viewport() and not to the grid itself. Row 0 is track 01; the header does not count.
QPoint CellCentre(const TMain& window, int row, int column) {
  return window.Grid->visualRect(window.Grid->model()->index(row, column)).center();
}

// Returns a copy, so a comparison sees the flags as they were at the call. Flag i belongs to grid
// row i; the fourth has no row in the three-track sheet.
std::vector<uint8_t> Flags(const TMain& window) { return window.Selection; }

}  // namespace

TEST_F(MainWindowGrid, RowsFollowTheSheet) {
  const auto window = ShownWithSheet();
  EXPECT_EQ(window->TrackCount, 3);
  EXPECT_EQ(window->Grid->rowCount(), 3);
  EXPECT_EQ(window->SelectionCount(), 4) << "one flag more than tracks, all ticked";
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{1, 1, 1, 1}));
  EXPECT_EQ(window->Grid->item(1, 0)->text(), QStringLiteral("-"));
  EXPECT_EQ(window->Grid->item(1, 1)->text(), QStringLiteral("02"));
  EXPECT_EQ(window->Grid->item(0, 2)->text(), QStringLiteral("A & B"));
  EXPECT_EQ(window->Grid->item(1, 3)->text(), QStringLiteral("Two"));
  EXPECT_EQ(window->Grid->item(0, 4)->text(), QStringLiteral("00:10")) << "length without cents";
  EXPECT_EQ(window->Grid->item(1, 5)->text(), QStringLiteral("02.000")) << "pregap with milliseconds";
  EXPECT_EQ(window->Grid->item(2, 4)->text(), QStringLiteral("00:10")) << "the last length from the file's";
  EXPECT_EQ(window->LBL_CueTitle->text(), QStringLiteral(" Rock & Roll"));
  EXPECT_EQ(window->LBL_CueArtist->text(), QStringLiteral(" Disc Artist"));
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - [album.cue]")));

  // A sheet without tracks shows the header and one empty row.
  window->SheetParser.Clear(true);
  window->FillGrid(false);
  EXPECT_EQ(window->Grid->rowCount(), 1);
  // With true the empty grid gets 11 rows, the same count that the window shows after a start
  // without a sheet.
  window->FillGrid(true);
  EXPECT_EQ(window->Grid->rowCount(), 11);
  EXPECT_EQ(window->SelectionCount(), 0);
}

TEST_F(MainWindowGrid, AClickTogglesOnlyWhenItEndsInTheSameCheckCell) {
  const auto window = ShownWithSheet();
  QWidget* cells = window->Grid->viewport();

  QTest::mouseClick(cells, Qt::LeftButton, {}, CellCentre(*window, 0, 0));
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{0, 1, 1, 1}));

  // Flag 0 is 0 by now, so a toggle made by the press alone would show as 1 in the next check.
  QTest::mousePress(cells, Qt::LeftButton, {}, CellCentre(*window, 0, 0));
  QTest::mouseRelease(cells, Qt::LeftButton, {}, CellCentre(*window, 0, 1));
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{0, 1, 1, 1})) << "released outside: no toggle";

  QTest::mouseClick(cells, Qt::LeftButton, {}, CellCentre(*window, 0, 2));
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{0, 1, 1, 1})) << "a click beside the box selects only";

  QTest::mouseClick(cells, Qt::LeftButton, {}, CellCentre(*window, 2, 0));
  EXPECT_EQ(window->Grid->currentRow(), 2) << "the clicked row becomes current";
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{0, 1, 0, 1}));

  QTest::mouseClick(cells, Qt::RightButton, {}, CellCentre(*window, 1, 0));
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{0, 1, 0, 1})) << "the right button never toggles";
  window->PopupGrid->close();
}

TEST_F(MainWindowGrid, SpaceTogglesTheCurrentTrack) {
  const auto window = ShownWithSheet();
  window->Grid->setFocus();
  // The row alone decides what Space toggles: column 3 is current here, and flag 1 changes.
  window->Grid->setCurrentCell(1, 3);
  QTest::keyClick(window->Grid, Qt::Key_Space);
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{1, 0, 1, 1}));
  QTest::keyClick(window->Grid, Qt::Key_Space);
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{1, 1, 1, 1}));

  // Closing empties Selection, so whatever row is current has no flag left, and the key handler
  // must not index the vector.
  window->MENU_File_CloseClick();
  QTest::keyClick(window->Grid, Qt::Key_Space);  // no sheet, no flags: nothing happens
  EXPECT_TRUE(window->Selection.empty());
}

TEST_F(MainWindowGrid, SelectionCommands) {
  const auto window = ShownWithSheet();
  window->POPUPGRID_SelNone->trigger();
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{0, 0, 0, 0}));
  window->Grid->setCurrentCell(1, 0);
  // From all zeros the handler makes {0, 1, 0, 0}; inverting the four flags then gives {1, 0, 1,
  // 1}.
  window->GridKeyPress(Qt::Key_Space);
  window->MENU_Edit_SelInvert->trigger();
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{1, 0, 1, 1}));
  window->MENU_Edit_SelAll->trigger();
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST_F(MainWindowGrid, CaptionsDoubleTheSheetsAmpersandsAndShowQuestionMarksWhenDisabled) {
  const auto window = ShownWithSheet();
  window->Grid->setCurrentCell(0, 0);
  // The captions are composed for the row that is current at this call, so setCurrentCell has to
  // come first. Qt reads a single & in a menu text as the mark of a shortcut letter, so "Rock &
  // Roll" must be passed as "Rock && Roll" to appear with one.
  window->MENU_EditClick();
  EXPECT_EQ(window->MENU_Edit_SwapDisk->text(), QStringLiteral("Swap artist [\"Disc Artist\"] with title [\"Rock && Roll\"] for this disk"));
  EXPECT_EQ(window->POPUPCUE_Swap->text(), window->MENU_Edit_SwapDisk->text());
  EXPECT_EQ(window->MENU_Edit_SwapTrack->text(), QStringLiteral("Swap artist [\"A && B\"] with title [\"One\"] for this track"));
  EXPECT_EQ(window->MENU_Edit_ModTrack->text(), QStringLiteral("Modify track data [01]"));
  EXPECT_EQ(window->MENU_Edit_ModDisk->text(), QStringLiteral("Modify disk data"));
  EXPECT_EQ(window->MENU_Edit_SelAll->text(), window->POPUPGRID_SelAll->text());
  EXPECT_TRUE(window->MENU_Edit_SwapTrack->isEnabled());

  window->Grid->setCurrentCell(2, 1);
  // The grid's popup composes its own captions: row 2 gives the number 03 in the text and the
  // zero-based 2 in the item's data.
  window->POPUPGRID_OnPopup();
  EXPECT_EQ(window->POPUPGRID_Modify->text(), QStringLiteral("Modify track data [03]"));
  EXPECT_EQ(window->POPUPGRID_Modify->data().toInt(), 2) << "the item remembers its track";

  window->MENU_File_CloseClick();
  window->MENU_EditClick();
  for (QAction* item : {window->MENU_Edit_SwapDisk, window->MENU_Edit_SwapTrack, window->MENU_Edit_ModTrack,
                        window->MENU_Edit_ModDisk, window->POPUPCUE_Modify}) {
    EXPECT_EQ(item->text(), QStringLiteral("???")) << item->objectName().toStdString();
    EXPECT_FALSE(item->isEnabled());
  }
  EXPECT_FALSE(window->MENU_Edit_SelAll->isEnabled());
}

TEST_F(MainWindowGrid, SwapsChangeTheSheetAndMarkItModified) {
  const auto window = ShownWithSheet();
  window->POPUPCUE_Swap->trigger();
  EXPECT_EQ(window->SheetParser.Title.Value, u"Disc Artist");
  EXPECT_EQ(window->LBL_CueTitle->text(), QStringLiteral(" Disc Artist"));
  window->Grid->setCurrentCell(1, 0);
  window->POPUPGRID_OnPopup();
  window->POPUPGRID_Swap->trigger();
  EXPECT_EQ(window->Grid->item(1, 2)->text(), QStringLiteral("Two"));
  EXPECT_EQ(window->Grid->item(1, 3)->text(), QStringLiteral("C"));
  // Row 1 is swapped a second time and is back at C and Two. Row 0 is swapped for the first time,
  // so One moves from column 3 to column 2.
  window->MENU_Edit_SwapAllTrack->trigger();
  EXPECT_EQ(window->Grid->item(0, 2)->text(), QStringLiteral("One"));
  EXPECT_EQ(window->Grid->item(1, 2)->text(), QStringLiteral("C"));
  EXPECT_TRUE(window->IsModified);
  window->MENU_FileClick();
  EXPECT_TRUE(window->MENU_File_Save->isEnabled());
  EXPECT_TRUE(window->MENU_File_SaveAs->isEnabled());
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
}

TEST_F(MainWindowGrid, ShortcutsDoNothingWhileATaskRuns) {
  const auto window = ShownWithSheet();
  // Qt delivers shortcuts to the active window. In an inactive one the keys would do nothing
  // anyway, and the checks for the disabled state would prove nothing.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const std::string original = testsupport::ReadText(dir_ / "album.cue");
  window->IsModified = true;  // as after an edit
  // A modified sheet would have Save enabled, so finding it disabled below is due to SetUiEnabled
  // and not to a lack of changes.
  window->RefreshActionStates();

  window->SetUiEnabled(false);
  EXPECT_FALSE(window->Grid->isEnabled());
  EXPECT_FALSE(window->MENU_File_Save->isEnabled());
  EXPECT_FALSE(window->MENU_Edit_SelAll->isEnabled());
  EXPECT_FALSE(window->MENU_File->menuAction()->isEnabled());
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue"), original) << "Ctrl+S saved while disabled";
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{1, 1, 1, 1})) << "Ctrl+I inverted while disabled";
  EXPECT_TRUE(window->IsModified);

  window->SetUiEnabled(true);
  EXPECT_TRUE(window->BTN_Split->isEnabled());
  QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{0, 0, 0, 0}));
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  // The sheet's data was not edited, so this check rests on the saved text differing in form from
  // the text the fixture wrote.
  EXPECT_NE(testsupport::ReadText(dir_ / "album.cue"), original) << "Ctrl+S saves once enabled";
  EXPECT_FALSE(window->IsModified);
}

// While a task runs the grid is disabled, and the current track's row must stay readable:
// in the drawn grid, its title stands out from the row's grey, in light and dark palettes.
TEST_F(MainWindowGrid, TheCurrentRowStaysReadableWhileTheGridIsDisabled) {
  const auto window = ShownWithSheet();
  window->Grid->setCurrentCell(1, 3);
  const QPalette original = window->Grid->palette();
  QPalette dark = original;
  for (const auto& [role, colour] : {std::pair{QPalette::Base, QColor(30, 30, 30)}, {QPalette::Text, QColor(230, 230, 230)},
                                     {QPalette::Mid, QColor(80, 80, 80)}, {QPalette::Highlight, QColor(40, 90, 160)},
                                     {QPalette::HighlightedText, QColor(255, 255, 255)}}) {
    dark.setColor(QPalette::All, role, colour);
  }
  // Must follow the loop, because QPalette::All sets the Disabled group too and would overwrite
  // it. Grey 110 is close to the Mid grey of 80, so these two roles give little contrast when
  // disabled.
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
  for (const QPalette& palette : {original, dark}) {
    window->Grid->setPalette(palette);
    for (bool enabled : {true, false}) {
      SCOPED_TRACE(enabled ? "enabled" : "disabled");
      window->Grid->setEnabled(enabled);
      // The viewport is painted into an image in its current enabled state. The image's origin is
      // the one visualRect uses, so the cell's coordinates serve as pixel coordinates.
      const QImage image = window->Grid->viewport()->grab().toImage();
      const QRect cell = window->Grid->visualRect(window->Grid->model()->index(1, 3));
      // The row's colour at the cell's right end (no text there), and the text pixel that
      // stands out most from it.
      const QColor background = image.pixelColor(cell.right() - 2, cell.center().y());
      // Starts at 1, so a cell where no pixel raises it fails the limit of 3.0. The left half is
      // enough to search, since the short title Two starts at the left.
      double best = 1;
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.left() + cell.width() / 2; ++x)
          best = std::max(best, GridCellPainter::Contrast(image.pixelColor(x, y), background));
      EXPECT_GE(best, 3.0);
    }
  }
  window->Grid->setEnabled(true);
}

TEST_F(MainWindowGrid, EnterAndTheDiscLabelsOpenTheEditors) {
  const auto window = ShownWithSheet();
  window->Grid->setFocus();
  window->Grid->setCurrentCell(1, 2);
  QString caption;
  // Queued before the key press, because the editor opens and closes within keyClick. A step
  // returns true after clicking OK, and false to leave the dialog without it.
  dialogs_.steps.push_back([&caption](QDialog& dialog) {
    auto* editor = qobject_cast<TEditTrack*>(&dialog);
    EXPECT_NE(editor, nullptr);
    // EXPECT_NE does not stop the step, and the ASSERT forms need a function returning void, so
    // this return keeps a null editor from being used.
    if (editor == nullptr) return false;
    caption = editor->windowTitle();
    editor->TXT_Title->setText(QStringLiteral("Two (Edit)"));
    editor->BTN_Ok->click();
    return true;
  });
  QTest::keyClick(window->Grid, Qt::Key_Return);
  ASSERT_EQ(dialogs_.runs, 1);
  EXPECT_EQ(caption, QStringLiteral("Modify track data [02]"));
  EXPECT_EQ(window->Grid->item(1, 3)->text(), QStringLiteral("Two (Edit)"));
  EXPECT_TRUE(window->IsModified);
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
  window->MENU_FileClick();
  EXPECT_TRUE(window->MENU_File_Save->isEnabled());

  dialogs_.steps.push_back([](QDialog& dialog) {
    auto* editor = qobject_cast<TEditDisk*>(&dialog);
    EXPECT_NE(editor, nullptr);
    if (editor == nullptr) return false;
    editor->TXT_Title->setText(QStringLiteral("Rock & Roll, Again"));
    editor->BTN_Ok->click();
    return true;
  });
  QTest::mouseClick(window->LBL_CueTitle, Qt::LeftButton);
  ASSERT_EQ(dialogs_.runs, 2);
  EXPECT_EQ(window->LBL_CueTitle->text(), QStringLiteral(" Rock & Roll, Again"));
  EXPECT_EQ(window->SheetParser.Title.Value, u"Rock & Roll, Again");

  // Cancel changes nothing.
  window->IsModified = false;
  // IsModified was reset by hand, so it can show whether a cancelled edit sets it. The step types
  // a new title but returns false without clicking OK.
  dialogs_.steps.push_back([](QDialog& dialog) {
    auto* editor = qobject_cast<TEditTrack*>(&dialog);
    if (editor != nullptr) editor->TXT_Title->setText(QStringLiteral("Lost"));
    return false;
  });
  window->EditTrackData(0);
  ASSERT_EQ(dialogs_.runs, 3);
  EXPECT_EQ(window->Grid->item(0, 3)->text(), QStringLiteral("One"));
  EXPECT_FALSE(window->IsModified);
  window->EditTrackData(7);  // no such track: nothing opens
  EXPECT_EQ(dialogs_.runs, 3);
}

TEST_F(MainWindowGrid, ADoubleClickOnATrackOpensItsEditor) {
  const auto window = ShownWithSheet();
  int opened = -1;
  dialogs_.steps.push_back([&opened, &window](QDialog& dialog) {
    auto* editor = qobject_cast<TEditTrack*>(&dialog);
    // Tells three outcomes apart: -1 if no track editor came, 0 for another track, 2 for the right
    // one. The comparison is made here, while the editor exists.
    if (editor != nullptr) opened = window->SheetParser.GetTrack(2) == editor->Track ? 2 : 0;
    return false;
  });
  QTest::mouseDClick(window->Grid->viewport(), Qt::LeftButton, {}, CellCentre(*window, 2, 3));
  EXPECT_EQ(dialogs_.runs, 1);
  EXPECT_EQ(opened, 2);
}

TEST_F(MainWindowGrid, SelectAllWorksFromTheGridItself) {
  const auto window = ShownWithSheet();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // A focused QTableWidget would take Ctrl+A for its own selection of cells, which is not what the
  // flags record.
  window->Grid->setFocus();
  window->MENU_Edit_SelNone->trigger();
  QTest::keyClick(window->Grid, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Flags(*window), (std::vector<uint8_t>{1, 1, 1, 1})) << "Ctrl+A reaches the Edit menu, not the table";
}

TEST_F(MainWindowGrid, ColumnsFollowTheWindowsWidthByTheirShares) {
  const auto window = ShownWithSheet();
  const auto widths = [&window] {
    std::vector<int> all;
    for (int i = 0; i < 6; ++i) all.push_back(window->Grid->columnWidth(i));
    return all;
  };
  const auto sum = [](const std::vector<int>& all) { return std::accumulate(all.begin(), all.end(), 0); };
  // The window system places the window in steps: let them all arrive.
  const auto settle = [] { testsupport::WaitUntil([] { return false; }, std::chrono::milliseconds(300)); };
  // The condition in settle is never true, so it runs the event loop for the whole 300 ms. Widths
  // read earlier could belong to a size the window is just leaving.
  settle();
  const std::vector<int> before = widths();
  EXPECT_EQ(sum(before), window->Grid->viewport()->width() - window->ColumnSlack);

  window->resize(window->width() + 100, window->height());
  settle();
  const std::vector<int> after = widths();
  EXPECT_EQ(sum(after), sum(before) + 100);
  for (int i = 0; i < 5; ++i) {
    // The width without rounding: with a sum of 600, a column of 90 goes to 90 * 700 / 600 = 105.
    // The tolerance of 1.5 allows for whole pixels. The last column is not in the loop; the sum
    // checked above covers it.
    const double exact = before[static_cast<size_t>(i)] * (sum(before) + 100.0) / sum(before);
    EXPECT_LT(std::abs(after[static_cast<size_t>(i)] - exact), 1.5) << "column " << i;
  }

  // A column sized by hand is remembered as a new share.
  window->Grid->setColumnWidth(3, after[3] - 40);
  window->StoreColumnProportions();
  const double share = window->ColumnShares[3];
  window->resize(window->width() - 100, window->height());
  settle();
  EXPECT_EQ(sum(widths()), window->Grid->viewport()->width() - window->ColumnSlack);
  EXPECT_DOUBLE_EQ(window->ColumnShares[3], share);
  // The window is back at its first width, so before[3] is what the old share gave at this size.
  // Resizing must use the stored share and leave it unchanged.
  EXPECT_LT(window->Grid->columnWidth(3), before[3]) << "the narrower share stays";
}
