/*
 * Turns the work's counts into bar positions or the tray text. The work updates the FILE counts
 * and passes them by value into calls for the user-interface thread, where the widgets are
 * touched. The addresses of the two bar members serve as the channels, so reports for one bar
 * never replace those for the other.
 */
#include "app/tasks/TaskProgress.h"

#include <algorithm>
#include <climits>

#include <QProgressBar>

#include "app/program/TrayIcon.h"
#include "app/program/TrayProgressText.h"
#include "app/tasks/UiThread.h"

void SetBarValue(QProgressBar* bar, int64_t position, int64_t total) {
  if (!bar) return;
  if (total <= 0) {
    bar->setMaximum(1);
    bar->setValue(0);
    return;
  }
  // Both numbers are divided alike, so the share is kept: a total of 3221225472 exceeds INT_MAX,
  // and divisor 2 brings it to 1610612736.
  position = std::clamp<int64_t>(position, 0, total);
  int64_t divisor = 1;
  while (total / divisor > INT_MAX) divisor *= 2;
  bar->setMaximum(static_cast<int>(total / divisor));
  bar->setValue(static_cast<int>(position / divisor));
}

TaskProgress::TaskProgress(QProgressBar* total, QProgressBar* current, std::function<bool()> windowShown)
    : total_(total), current_(current), windowShown_(std::move(windowShown)) {}

void TaskProgress::ToMinimum() {
  filesDone_ = files_ = 0;
  for (QProgressBar* bar : {total_, current_})
    if (bar) bar->setValue(bar->minimum());
}

void TaskProgress::ToMaximum() {
  for (QProgressBar* bar : {total_, current_})
    if (bar) bar->setValue(bar->maximum());
}

void TaskProgress::OnReaderProgress(int64_t position, int64_t total) {
  // Copied because the call may run later, when the work has already moved the counts on.
  const int64_t done = filesDone_;
  const int64_t files = files_;
  PostLatestToUi(&current_, [this, position, total, done, files] { ShowReader(position, total, done, files); });
  // Before the first FILE count, or once all FILEs are done, there is no step for a partial share
  // to fill.
  if (files <= 0 || done >= files) return;
  // The share of the current FILE read, within its step of BAR_Total.
  const int64_t within =
      total > 0 ? static_cast<int64_t>(static_cast<long double>(std::clamp<int64_t>(position, 0, total)) *
                                       StepsPerFile / static_cast<long double>(total))
                : 0;
  // With 2 of 5 FILEs done and the current one half read, this is 2 * 1000 + 500 = 2500 of 5000.
  ShowTotal(done * StepsPerFile + std::min(within, StepsPerFile));
}

void TaskProgress::OnTotalProgress(int64_t done, int64_t total) {
  filesDone_ = std::max<int64_t>(done, 0);
  files_ = std::max<int64_t>(total, 0);
  ShowTotal(filesDone_ * StepsPerFile);
}

void TaskProgress::ShowTotal(int64_t share) {
  const int64_t all = files_ * StepsPerFile;
  PostLatestToUi(&total_, [this, share, all] { SetBarValue(total_, share, all); });
}

void TaskProgress::ShowReader(int64_t position, int64_t total, int64_t filesDone, int64_t files) {
  // Without a windowShown_ function the window counts as visible.
  if (!windowShown_ || windowShown_()) {
    SetBarValue(current_, position, total);
    return;
  }
  TrayIconStatusText(SplitTrayText(taskText_, static_cast<int>(filesDone), static_cast<int>(files), position, total));
}
