/*
 * Checks the notification icon: its tip, clicks, menu and removal, and the texts built for
 * progress. The current tip is kept apart from the icon, so it can be set and read without a
 * notification area. It consists of the program's title and an optional status, which worker
 * threads may set too; such a status shows once the UI thread has handled its events.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/program/AppValues.h"
#include "app/program/ProgramIcon.h"
#include "app/program/QtText.h"
#include "app/program/TrayIcon.h"
#include "app/program/TrayProgressText.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/common/TestSupport.h"

TEST(TrayIcon, TheTipIsKeptWhereThereIsNoNotificationArea) {
  QWidget window;
  const bool shown = TrayIconAdd(&window);
  EXPECT_EQ(shown, QSystemTrayIcon::isSystemTrayAvailable());
  EXPECT_EQ(TrayIconTip(), AppTitle());

  // The format works like printf's: 42.5 with %.02f becomes 42.50, and %% leaves one percent sign.
  TrayIconStatus(u"%s [%d/%d] (%.02f%%)", u"Splitting...", 3, 10, 42.5);
  EXPECT_EQ(TrayIconTip(), u"Korvalin v0.6b12 - Splitting... [3/10] (42.50%)");
  TrayIconReset();
  EXPECT_EQ(TrayIconTip(), AppTitle());

  TrayIconStatus(u"%s", u"x");
  TrayIconStatus(u"");  // no format: back to the title
  EXPECT_EQ(TrayIconTip(), AppTitle());
  // The result tells whether there was an icon to remove, so the second call returns false.
  EXPECT_TRUE(TrayIconRemove());
  EXPECT_FALSE(TrayIconRemove());
}

// The icon is the program's own, with its tip; a click or a double click restores, and
// its menu offers Restore and Exit.
TEST(TrayIcon, TheProgramsIconWithItsTipClickRestoresAndTheMenuOffersRestoreAndExit) {
  QWidget window;
  int restores = 0;
  int exits = 0;
  TrayIconAdd(&window, [&] { ++restores; }, [&] { ++exits; });
  // The icon is made a child of the window, which is how the test can reach it.
  auto* icon = window.findChild<QSystemTrayIcon*>();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->icon().isNull());
  EXPECT_FALSE(icon->icon().pixmap(22, 22).isNull());
  // Icons have no comparison of their own, so their drawn images are compared.
  EXPECT_EQ(icon->icon().pixmap(32, 32).toImage(), ProgramIcon().pixmap(32, 32).toImage());
  EXPECT_EQ(icon->toolTip(), ToQString(AppTitle()));
  TrayIconStatus(u"%s [%d/%d] (%.02f%%)", u"Splitting...", 1, 2, 50.0);
  EXPECT_EQ(icon->toolTip(), QStringLiteral("Korvalin v0.6b12 - Splitting... [1/2] (50.00%)"));
  TrayIconReset();

  // The signals are raised by hand, so the test needs no real notification area.
  emit icon->activated(QSystemTrayIcon::Trigger);
  EXPECT_EQ(restores, 1);
  emit icon->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_EQ(restores, 2);
  emit icon->activated(QSystemTrayIcon::Context);  // the menu opens, nothing else
  EXPECT_EQ(restores, 2);

  QMenu* menu = icon->contextMenu();
  ASSERT_NE(menu, nullptr);
  QStringList items;
  for (QAction* item : menu->actions()) {
    if (!item->isSeparator()) items << item->text();
  }
  EXPECT_EQ(items, (QStringList{QStringLiteral("Restore"), QStringLiteral("Exit")}));
  // The entries are found by object name, so a changed label breaks only the check of the texts
  // above.
  menu->findChild<QAction*>(QStringLiteral("TRAY_Restore"))->trigger();
  EXPECT_EQ(restores, 3);
  menu->findChild<QAction*>(QStringLiteral("TRAY_Exit"))->trigger();
  EXPECT_EQ(exits, 1);
  // Becomes null when the menu is deleted, which may happen only on a later turn of the event
  // loop; hence the drain before the check.
  QPointer<QMenu> gone = menu;
  TrayIconRemove();
  testsupport::DrainEvents();
  EXPECT_TRUE(gone.isNull()) << "the menu goes with the icon";
}

TEST(TrayIcon, LongTipsAreCutTo127CharactersWithoutSplittingACharacter) {
  TrayIconStatusText(std::u16string(2000, u'x'));
  EXPECT_EQ(TrayIconTip().size(), TrayTipLength);
  // A surrogate pair across the cut is dropped whole.
  const size_t prefix = AppTitle().size() + 3;
  // The title has 16 characters and " - " adds 3, so 127 - 19 - 1 = 107 letters fill the tip up to
  // one free place. The note that follows needs two code units and is cut off whole, leaving 126.
  std::u16string status(TrayTipLength - prefix - 1, u'y');
  status += u"\U0001F3B5";
  TrayIconStatusText(status);
  EXPECT_EQ(TrayIconTip().size(), TrayTipLength - 1);
  EXPECT_EQ(TrayIconTip().back(), u'y');
  TrayIconReset();
}

TEST(TrayIcon, AStatusFromAWorkerIsHandedToTheUiThread) {
  std::thread worker([] {
    for (int i = 0; i <= 100; ++i) TrayIconStatus(u"%s (%d)", u"Opening...", i);
  });
  // This thread handles no events during the join, so the worker must not wait for it when setting
  // a status. Only the last status has to appear.
  worker.join();
  ASSERT_TRUE(testsupport::WaitUntil([] { return TrayIconTip() == u"Korvalin v0.6b12 - Opening... (100)"; }));
  TrayIconReset();
}

// Parts and wholes become a percentage: 425 of 1000 is 42.50. With an inner and an outer step the
// inner share counts towards the outer one: (1 + 50 / 100) / 4 is 37.50, and with an inner total
// of 0 just 1 / 4, so 25.00. A zero total gives 0 instead of a division by zero, and -1 for both
// inner values gives "(Init)".
TEST(TrayProgressText, PercentSignsAndZeroTotals) {
  EXPECT_EQ(SplitTrayText(u"Splitting...", 3, 10, 425, 1000), u"Splitting... [3/10] (42.50%)");
  EXPECT_EQ(SplitTrayText(u"Opening...", 0, 0, 0, 0), u"Opening... [0/0] (0.00%)");
  EXPECT_EQ(ReportTrayText(u"Recursive scan...", -1, -1, 0, 5), u"Recursive scan... (Init)");
  EXPECT_EQ(ReportTrayText(u"Recursive scan...", 50, 100, 1, 4), u"Recursive scan... (37.50%)");
  EXPECT_EQ(ReportTrayText(u"Recursive scan...", 50, 0, 1, 4), u"Recursive scan... (25.00%)");
  EXPECT_EQ(ReportTrayText(u"Single scan...", 5, 10, 0, 0), u"Single scan... (0.00%)");
  EXPECT_EQ(PercentOf(1, 0), 0.0);
  EXPECT_EQ(PercentOf(1, 4), 25.0);
}
