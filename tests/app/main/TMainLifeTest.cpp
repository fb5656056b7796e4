// The main window's start with and without stored settings, its first activation,
// minimising, the close refusal while a task runs and the groups written at shutdown.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "app/config/FileMasks.h"
#include "app/main/GridRules.h"
#include "app/config/TCfg.h"
#include "app/main/TTrackGrid.h"
#include "app/config/TheConfig.h"
#include "app/program/AppValues.h"
#include "app/program/QtText.h"
#include "app/program/TrayIcon.h"
#include "app/program/DesktopFont.h"
#include "app/program/ProgramIcon.h"
#include "app/about/TAbout.h"
#include "app/config/TMaskInput.h"
#include "app/dialogs/TPreviewText.h"
#include "app/report/TFileInfo.h"
#include "app/dialogs/TShowTutorial.h"
#include "app/genres/TGeneri.h"
#include "app/translate/TTranslate.h"
#include "app/settings/TMyRegistry.h"
#include "language/TheLanguage.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

using testsupport::MainWindowFixture;

// Starts the window on settings written beforehand and reads the same store again once the window
// is gone. Shutdown is what writes the settings, so tests that check stored values keep the window
// in an inner block or destroy it with reset(). StoreStatus and StoreShares prepare the window's
// place and its column shares, both in the group Main\Status. Message boxes get their answers from
// a queue filled before Start, and Boxes() lists those that were shown.
class MainWindowLife : public MainWindowFixture {};

// The designed column shares as the window records them.
std::array<double, 6> DesignedShares() { return MeasureColumnProportions(DesignedColumnWidths, 0)->Shares; }

// For state the tests use 0 for normal, 1 for minimised and 2 for maximised. A failed ASSERT_NE
// leaves this helper but not the test that called it.
void StoreStatus(int left, int top, int width, int height, int state) {
  const auto store = OpenSettingsKey(u"Main\\Status");
  ASSERT_NE(store, nullptr);
  store->TryWriteInteger(u"iLeft", left);
  store->TryWriteInteger(u"iTop", top);
  store->TryWriteInteger(u"iWidth", width);
  store->TryWriteInteger(u"iHeight", height);
  store->TryWriteInteger(u"iStat", state);
}

void StoreShares(int slack, const std::array<double, 6>& shares) {
  const auto store = OpenSettingsKey(u"Main\\Status");
  ASSERT_NE(store, nullptr);
  store->TryWriteInteger(u"GPropDif", slack);
  for (int i = 0; i < 6; ++i) store->TryWriteFloat(Format(u"GProp%d", i), shares[static_cast<size_t>(i)]);
}

// Gives nullopt for a group that cannot be opened as well as for a missing value, which keeps both
// apart from a stored -1.
std::optional<int> StoredInteger(std::u16string_view group, std::u16string_view name) {
  const auto store = OpenSettingsKey(group);
  return store ? store->ReadInteger(name) : std::nullopt;
}

}  // namespace

TEST_F(MainWindowLife, FirstStartWithoutSettings) {
  const auto window = Start();
  EXPECT_EQ(window->windowTitle(), ToQString(AppTitle()));
  EXPECT_EQ(Main, window.get());
  ASSERT_NE(Cfg, nullptr);
  ASSERT_NE(TheLanguage, nullptr);
  EXPECT_EQ(window->Grid->rowCount(), 11) << "the cleared grid: header and 11 empty rows";
  EXPECT_EQ(window->Grid->item(0, 3)->text(), QStringLiteral(" "));
  EXPECT_EQ(window->CMB_Mask->count(), 1) << "the one default mask";
  EXPECT_EQ(window->CMB_Mask->currentIndex(), 0);
  EXPECT_TRUE(window->CHK_FileMask->isChecked());
  EXPECT_FALSE(window->BTN_Split->isEnabled());
  EXPECT_GT(window->CMB_Genre->count(), 126) << "the empty entry and the standard genres";
  EXPECT_EQ(window->CMB_Genre->itemText(0), QString());
  EXPECT_EQ(window->LanguageIndex, 0);
  EXPECT_EQ(window->Grid->horizontalHeaderItem(1)->text(), QStringLiteral("Track")) << "the language's texts";
  EXPECT_EQ(window->ColumnShares, DesignedShares());
  EXPECT_FALSE(window->isMaximized());
  // The association question does not come here; the tests about it set FirstTimeAssociation to 0
  // before the start.
  EXPECT_TRUE(Boxes().empty());
  // The desktop's font, not the Windows face the English file names.
  EXPECT_EQ(window->font().family(), ToQString(DesktopUiFont().Name));
  EXPECT_EQ(window->SavedFontSize, -1);
}

TEST_F(MainWindowLife, StoredSettingsComeBack) {
  FileMaskList masks;
  masks.Names = {u"Default", u"Numbered"};
  masks.Texts = {u"(%n) [%a] %t", u"%n - %t"};
  {
    // The block closes both keys before the window starts and reads them. FileMaskIndex 1 needs
    // the second mask to exist.
    const auto store = OpenSettingsKey(u"FileMask");
    WriteFileMasks(*store, masks);
    const auto main = OpenSettingsKey(u"Main");
    main->TryWriteInteger(u"FileMaskIndex", 1);
    main->TryWriteInteger(u"CaseFile", 3);
    main->TryWriteBool(u"AddGaps", true);
    main->TryWriteString(u"LastDir", u"/music/out/");
  }
  StoreStatus(40, 30, 700, 500, 2);
  const std::array<double, 6> shares = {0.1, 0.1, 0.2, 0.3, 0.15, 0.15};
  StoreShares(9, shares);

  {
    const auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->CMB_Mask->currentIndex(), 1);
    EXPECT_EQ(window->CMB_CaseFile->currentIndex(), 3);
    EXPECT_TRUE(window->CHK_AddGaps->isChecked());
    EXPECT_EQ(window->OutputFolder, u"/music/out/");
    EXPECT_TRUE(window->isMaximized());
    // The four numbers describe the window when it is not maximised, so they keep the stored place
    // although the window now fills the screen.
    EXPECT_EQ(QRect(window->NormalLeft, window->NormalTop, window->NormalWidth, window->NormalHeight), QRect(40, 30, 700, 500));
    EXPECT_EQ(window->normalGeometry().size(), QSize(700, 500));
    EXPECT_EQ(window->ColumnSlack, 9);
    EXPECT_EQ(window->ColumnShares, shares);
    // Moves and sizes reported while maximised keep the remembered normal place.
    window->MyOnMove();
    window->FormResize();
    EXPECT_EQ(window->NormalWidth, 700);
  }
  // Read after the block, when shutdown has written. The normal place is stored again beside state
  // 2, not the place of the maximised window.
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iStat"), 2);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iLeft"), 40);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iTop"), 30);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iWidth"), 700);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iHeight"), 500);
  EXPECT_EQ(StoredInteger(u"Main", u"FileMaskIndex"), 1);
}

TEST_F(MainWindowLife, AStoredNormalPlaceComesBackAndIsStoredAgain) {
  StoreStatus(50, 60, 640, 480, 0);
  {
    const auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(QRect(window->pos(), window->size()), QRect(50, 60, 640, 480));
  }
  // A start and a shutdown without a change must give back the same numbers, or the window would
  // creep or shrink a little with each run.
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iLeft"), 50);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iTop"), 60);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iWidth"), 640);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iHeight"), 480);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iStat"), 0);
}

TEST_F(MainWindowLife, StoredPlaceIsClampedAndMinimisedOpensNormal) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Wrong in three ways at once: the place lies beyond the right and bottom edges, 100 x 50 is
  // below the smallest size of 460 x 300, and state 1 must not open the window minimised.
  StoreStatus(screen.right() + 2000, screen.bottom() + 1000, 100, 50, 1);
  const auto window = Start();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(window->isMinimized());
  EXPECT_FALSE(window->isMaximized());
  EXPECT_TRUE(window->isVisible());
  EXPECT_GE(window->width(), 460);
  EXPECT_GE(window->height(), 300);
  EXPECT_TRUE(screen.contains(QRect(window->pos(), window->size()))) << "placed on the screen that exists";
}

TEST_F(MainWindowLife, BadColumnSharesKeepTheDesignedOnes) {
  struct Case {
    const char* what;
    std::function<void()> store;
  };
  const Case cases[] = {
      {"a share of 0", [] { StoreShares(9, {0.2, 0.2, 0.2, 0.0, 0.2, 0.2}); }},
      {"all shares 0", [] { StoreShares(9, {}); }},
      {"a share that is no number", [] {
         // Six good shares go in first, so the text written over GProp2 is the one thing wrong.
         StoreShares(9, {0.2, 0.2, 0.2, 0.2, 0.1, 0.1});
         OpenSettingsKey(u"Main\\Status")->TryWriteString(u"GProp2", u"wide");
       }},
      {"a share that is infinite", [] { StoreShares(9, {0.2, 0.2, 0.2, INFINITY, 0.1, 0.1}); }},
      {"a share that is not a number", [] { StoreShares(9, {0.2, NAN, 0.2, 0.2, 0.1, 0.1}); }},
      {"a negative share", [] { StoreShares(9, {0.2, 0.2, 0.2, 0.2, -0.1, 0.3}); }},
  };
  // Each turn's shutdown stores shares again, and the next store() overwrites all six. One bad
  // share rejects the whole set together with its slack of 9. A check of the sum would not be
  // enough: 0.2 + 0.2 + 0.2 + 0.2 - 0.1 + 0.3 is 1 as well.
  for (const Case& c : cases) {
    c.store();
    const auto window = Start();
    EXPECT_EQ(window->ColumnShares, DesignedShares()) << c.what;
    EXPECT_NE(window->ColumnSlack, 9) << c.what;
    for (int i = 0; i < 6; ++i) EXPECT_GT(window->Grid->columnWidth(i), 0) << c.what;
  }
}

TEST_F(MainWindowLife, TheAssociationQuestionComesAtTheFirstStartOfABuild) {
  OpenSettingsKey()->TryWriteInteger(u"FirstTimeAssociation", 0);  // a build not seen before
  // The box appears during Start, so its answer has to be waiting by then.
  boxes().QueueAnswer(MB_ANSWER_NO);
  Start().reset();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].type, 68);
  EXPECT_NE(Boxes()[0].text.find(u".CUE extension is not associated with any program."), std::u16string::npos);
  EXPECT_EQ(Boxes()[0].caption, AppTitle());

  // No answer is queued this time; the count staying at 1 shows that the first start recorded the
  // build, even after a No.
  Start().reset();  // the same build again: no question
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(MainWindowLife, YesToTheAssociationRegistersAndTellsTheResult) {
  OpenSettingsKey()->TryWriteInteger(u"FirstTimeAssociation", 0);
  boxes().QueueAnswer(MB_ANSWER_YES);
  Start().reset();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].type, 64) << "RegisterCueOK";
  EXPECT_NE(testsupport::ReadText(dir_ / "config/mimeapps.list").find("application/x-cue=Korvalin.file.desktop"), std::string::npos);

  Start().reset();  // registered: a later start of the same build asks nothing
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(MainWindowLife, CloseIsRefusedWhileATaskRuns) {
  const auto window = Start();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->SetUiEnabled(false);  // what a task's start step does
  EXPECT_FALSE(window->CanClose);
  // close() returns false when the window refuses the close event, and the window stays open.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  // Qt ignores trigger() on a disabled action, so Exit does not even reach the close check.
  window->MENU_File_Exit->trigger();
  EXPECT_TRUE(window->isVisible()) << "Exit is disabled with the menus";

  window->SetUiEnabled(true);  // the end step
  window->MENU_File_Exit->trigger();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowLife, ShutdownWritesEveryGroup) {
  {
    const auto window = Start();
    window->CHK_Underscore->setChecked(true);
    window->CMB_CaseTags->setCurrentIndex(2);
    window->OutputFolder = u"/out/";
    window->move(33, 44);
    window->resize(620, 420);
    window->CMB_Mask->setCurrentIndex(-1);
  }
  EXPECT_EQ(Main, nullptr);
  EXPECT_EQ(Cfg, nullptr);
  EXPECT_EQ(TheLanguage, nullptr);
  // The value is there and is -1; a missing one would come back as nullopt and fail.
  EXPECT_EQ(StoredInteger(u"Main", u"FileMaskIndex"), -1) << "no mask selected is stored as -1";
  EXPECT_EQ(StoredInteger(u"Main", u"CaseTags"), 2);
  EXPECT_EQ(OpenSettingsKey(u"Main")->ReadBoolDef(u"ReplaceUnderscore", false), true);
  EXPECT_EQ(OpenSettingsKey(u"Main")->ReadStringDef(u"LastDir", u""), u"/out/");
  EXPECT_EQ(StoredInteger(u"Main", u"Lang_Pos"), 0);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iLeft"), 33);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iWidth"), 620);
  EXPECT_EQ(StoredInteger(u"Main\\Status", u"iStat"), 0);
  // Slack and shares depend on the layout, so the test asks whether they were written and not for
  // their numbers.
  EXPECT_TRUE(StoredInteger(u"Main\\Status", u"GPropDif").has_value());
  EXPECT_TRUE(OpenSettingsKey(u"Main\\Status")->ReadFloat(u"GProp5").has_value());
  EXPECT_TRUE(StoredInteger(u"Config", u"ThreadLvl").has_value()) << "the configuration is saved";
  EXPECT_EQ(StoredInteger(u"FileMask", u"Mask_Count"), 1) << "the masks are saved";
}

TEST_F(MainWindowLife, FirstActivationOpensTheOneCommandLineFileOnce) {
  testsupport::WriteSilentWave(dir_ / "album.wav", 30);
  const std::u16string sheet = WriteFile("album.cue", testsupport::ThreeTrackSheet);
  struct Case {
    const char* what;
    QStringList arguments;
    int rows;
  };
  // The first argument is the program's own name, so "one file" means a list of two. The cases
  // that open nothing keep the 11 empty rows.
  const Case cases[] = {
      {"one existing file", {QStringLiteral("korvalin"), ToQString(sheet)}, 3},
      {"two arguments", {QStringLiteral("korvalin"), ToQString(sheet), ToQString(sheet)}, 11},
      {"a file that does not exist", {QStringLiteral("korvalin"), ToQString(dir_.u16("none.cue"))}, 11},
      {"a folder", {QStringLiteral("korvalin"), ToQString(dir_.u16(""))}, 11},
  };
  for (const Case& c : cases) {
    const auto window = Start(c.arguments);
    window->FormActivate();
    // Opening a sheet starts a detection that holds CanClose at false. The test waits for its end
    // before it closes the sheet; where nothing was opened, the wait is over at once.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return window->CanClose; })) << "the detection ends";
    EXPECT_EQ(window->Grid->rowCount(), c.rows) << c.what;
    EXPECT_FALSE(window->FirstActivation);
    // Closing first brings the grid back to 11 rows, so a file opened again by the second
    // activation would show as 3.
    window->MENU_File_CloseClick();
    window->FormActivate();  // a second activation opens nothing again
    EXPECT_EQ(window->Grid->rowCount(), 11) << c.what;
  }
}

TEST_F(MainWindowLife, MinimisingHidesIntoTheTrayOnlyWhenThereIsOne) {
  const auto window = Start();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(window->HasTrayIcon) << "the offscreen desktop has no notification area";
  window->setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(window->isVisible()) << "without a tray the window stays reachable";

  window->showNormal();
  // The flag is set by hand to take the path for a desktop with a tray. The status text gives the
  // icon a tip that restoring the window must replace.
  window->HasTrayIcon = true;
  TrayIconStatusText(u"Splitting...");
  window->setWindowState(Qt::WindowMinimized);
  EXPECT_FALSE(window->isVisible()) << "with a tray only the icon remains";
  auto* icon = window->findChild<QSystemTrayIcon*>();
  ASSERT_NE(icon, nullptr);
  // There is no real icon to click, so the signal is emitted directly. The window must come back
  // visible and no longer minimised.
  emit icon->activated(QSystemTrayIcon::Trigger);  // a click on the icon
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());
  EXPECT_EQ(TrayIconTip(), AppTitle());
  EXPECT_EQ(icon->toolTip(), ToQString(AppTitle()));

  window->setWindowState(Qt::WindowMinimized);
  ASSERT_FALSE(window->isVisible());
  emit icon->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(window->isVisible());
}

// The program's icon on the application, the notification area and every window, the
// long-lived ones and those opened on demand.
TEST_F(MainWindowLife, EveryWindowShowsTheProgramsIcon) {
  const QImage expected = ProgramIcon().pixmap(32, 32).toImage();
  // Two null images compare equal, so without this check a missing icon would pass everywhere
  // below.
  ASSERT_FALSE(expected.isNull());
  const auto window = Start();
  window->show();
  EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage(), expected);
  auto* icon = window->findChild<QSystemTrayIcon*>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->icon().pixmap(32, 32).toImage(), expected);

  ShowTutorialWindow(window.get());
  // These windows live on the stack with the main window as parent. Being declared after it, they
  // are destroyed first; otherwise the parent would delete them itself. They need not be shown,
  // because topLevelWidgets lists hidden windows too.
  TGeneri genres(window.get());
  TTranslate translate(window.get());
  TPreviewText preview(window.get());
  TAbout about(window.get());
  TFileInfo info(window.get());
  TMaskInput mask(window.get());
  int windows = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isWindow() || qobject_cast<QMenu*>(top) != nullptr) continue;
    ++windows;
    EXPECT_EQ(top->windowIcon().pixmap(32, 32).toImage(), expected) << top->objectName().toStdString();
  }
  // The main window, the tutorial and the six created above make 8. The limit keeps the loop from
  // passing because it met too few windows.
  EXPECT_GE(windows, 8) << "the main, log, configuration, editor, dialog and on-demand windows";
}

TEST_F(MainWindowLife, WithoutSaveStatusTheWindowOpensCentred) {
  OpenSettingsKey(u"Config")->TryWriteBool(u"SaveStatus", false);
  // A maximised state and a place are stored all the same, so the checks show that they are
  // ignored.
  StoreStatus(5, 6, 700, 500, 2);
  const auto window = Start();
  EXPECT_FALSE(window->isMaximized());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Halving forgives a pixel of rounding: centres at 400 and 401 both give 200.
  EXPECT_EQ(window->frameGeometry().center().x() / 2, screen.center().x() / 2);
  EXPECT_NE(window->pos(), QPoint(5, 6));
}
