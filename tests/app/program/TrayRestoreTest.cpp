// Where no notification area exists the program must never hide its window: nothing
// could bring it back.
#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <QWidget>

#include "app/program/TrayIcon.h"

TEST(TrayRestore, OnlyAnIconInANotificationAreaCanBringTheWindowBack) {
  EXPECT_FALSE(TrayIconCanRestore());  // no icon yet
  QWidget window;
  TrayIconAdd(&window);
  EXPECT_EQ(TrayIconCanRestore(), QSystemTrayIcon::isSystemTrayAvailable());
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen") {
    EXPECT_FALSE(TrayIconCanRestore());
  }
  TrayIconRemove();
  EXPECT_FALSE(TrayIconCanRestore());
}
