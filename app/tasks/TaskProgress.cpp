#include "app/tasks/TaskProgress.h"

#include <climits>

#include <QProgressBar>

#include "app/program/TrayIcon.h"
#include "app/program/TrayProgressText.h"
#include "app/tasks/UiThread.h"

void SetBarValue(QProgressBar* bar, int64_t position, int64_t total) {
  if (!bar) return;
  if (total < 0) total = 0;
  position = position < 0 ? 0 : position > total ? total : position;
  int64_t divisor = 1;
  while (total / divisor > INT_MAX) divisor *= 2;
  bar->setMaximum(static_cast<int>(total / divisor));
  bar->setValue(static_cast<int>(position / divisor));
}

TaskProgress::TaskProgress(QProgressBar* total, QProgressBar* current, std::function<bool()> windowShown)
    : total_(total), current_(current), windowShown_(std::move(windowShown)) {}

void TaskProgress::ToMinimum() {
  for (QProgressBar* bar : {total_, current_})
    if (bar) bar->setValue(bar->minimum());
}

void TaskProgress::ToMaximum() {
  for (QProgressBar* bar : {total_, current_})
    if (bar) bar->setValue(bar->maximum());
}

void TaskProgress::OnReaderProgress(int64_t position, int64_t total) {
  PostLatestToUi(&current_, [this, position, total] { ShowReader(position, total); });
}

void TaskProgress::OnTotalProgress(int64_t done, int64_t total) {
  PostLatestToUi(&total_, [this, done, total] { SetBarValue(total_, done, total); });
}

void TaskProgress::ShowReader(int64_t position, int64_t total) {
  if (!windowShown_ || windowShown_()) {
    SetBarValue(current_, position, total);
    return;
  }
  const int done = total_ ? total_->value() : 0;
  const int all = total_ ? total_->maximum() : 0;
  TrayIconStatusText(SplitTrayText(taskText_, done, all, position, total));
}
