// The progress of a task in the window's two bars, or in the notification-area tip while
// the window is hidden; reports from a worker reach the bars on the user-interface thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

#include <QProgressBar>

#include "app/program/AppValues.h"
#include "app/program/TrayIcon.h"
#include "app/tasks/TaskProgress.h"
#include "tests/app/fakes/EventLoop.h"

TEST(TaskProgress, BarsWhileTheWindowIsShownTheTipWhileItIsHidden) {
  QProgressBar total;
  QProgressBar current;
  bool shown = true;
  TaskProgress progress(&total, &current, [&] { return shown; });
  progress.SetTaskText(u"Splitting...");
  progress.OnTotalProgress(1, 3);
  EXPECT_EQ(total.value() * 3, total.maximum());
  progress.OnReaderProgress(250, 1000);
  // One FILE of three done and a quarter of the second read.
  EXPECT_EQ(total.value() * 12, total.maximum() * 5);
  EXPECT_EQ(current.maximum(), 1000);
  EXPECT_EQ(current.value(), 250);
  EXPECT_EQ(TrayIconTip(), AppTitle());

  shown = false;
  progress.OnReaderProgress(425, 1000);
  EXPECT_EQ(current.value(), 250);
  EXPECT_EQ(TrayIconTip(), AppTitle() + u" - Splitting... [1/3] (42.50%)");
  // A file of no bytes shows 0, not a division by zero.
  progress.OnReaderProgress(0, 0);
  EXPECT_EQ(TrayIconTip(), AppTitle() + u" - Splitting... [1/3] (0.00%)");
  TrayIconReset();

  progress.ToMaximum();
  EXPECT_EQ(total.value(), total.maximum());
  EXPECT_EQ(current.value(), 1000);
  progress.ToMinimum();
  EXPECT_EQ(total.value(), 0);
  EXPECT_EQ(current.value(), 0);
}

TEST(TaskProgress, ByteCountsBeyondABarsRangeKeepTheirShare) {
  QProgressBar bar;
  const int64_t size = 6LL * 1024 * 1024 * 1024;
  SetBarValue(&bar, size / 4, size);
  EXPECT_LE(bar.maximum(), INT_MAX);
  EXPECT_NEAR(static_cast<double>(bar.value()) / bar.maximum(), 0.25, 1e-6);
  SetBarValue(&bar, 5, 3);  // past the end: full
  EXPECT_EQ(bar.value(), bar.maximum());
  // Nothing to do is an empty bar, never the busy indicator of a range 0 to 0.
  for (const int64_t nothing : {0, -1}) {
    SetBarValue(&bar, 1, nothing);
    EXPECT_GT(bar.maximum(), bar.minimum());
    EXPECT_EQ(bar.value(), bar.minimum());
  }
}

// A sheet of one FILE: BAR_Total moves with the FILE's share read, is exact at each FILE's
// end, and never passes the FILE being read.
TEST(TaskProgress, TheTotalBarMovesWithinAFile) {
  QProgressBar total;
  QProgressBar current;
  TaskProgress progress(&total, &current, [] { return true; });
  progress.ToMinimum();
  progress.OnTotalProgress(0, 1);
  EXPECT_EQ(total.value(), 0);
  std::vector<int> seen;
  for (int64_t read : {0, 100, 500, 900, 1000}) {
    progress.OnReaderProgress(read, 1000);
    seen.push_back(total.value());
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen[2], 0);
  EXPECT_LT(seen[2], total.maximum());
  EXPECT_EQ(seen[2] * 2, total.maximum());
  progress.OnTotalProgress(1, 1);
  EXPECT_EQ(total.value(), total.maximum());
  // A late report of the FILE just done does not move it past its end.
  progress.OnReaderProgress(1000, 1000);
  EXPECT_EQ(total.value(), total.maximum());
}

TEST(TaskProgress, AWorkersReportsReachTheBarsOnTheUiThread) {
  QProgressBar total;
  QProgressBar current;
  TaskProgress progress(&total, &current, [] { return true; });
  std::thread worker([&] {
    for (int i = 0; i <= 1000; ++i) progress.OnReaderProgress(i, 1000);
    progress.OnTotalProgress(2, 2);
  });
  worker.join();
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return current.value() == 1000 && total.value() == total.maximum() && total.maximum() > 0; }));
}
