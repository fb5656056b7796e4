#pragma once
// The progress of the split and of the detection as the main window shows it: the bar of
// the FILE entries done (BAR_Total) and the bar of the current file (BAR_Current), or,
// while the window is hidden in the notification area, the icon's tip with the task's
// text, the files done and the share of the current file. Reports come from the task's
// work and are handed to the user-interface thread, the latest one winning.
#include <cstdint>
#include <functional>
#include <string>

class QProgressBar;

class TaskProgress {
public:
  // `windowShown` tells whether the program's window is visible (not hidden in the
  // notification area).
  TaskProgress(QProgressBar* total, QProgressBar* current, std::function<bool()> windowShown);

  // The task's text for the tip (the language's tray text of the task).
  void SetTaskText(std::u16string text) { taskText_ = std::move(text); }
  // Both bars to their minimum or their maximum (user-interface thread).
  void ToMinimum();
  void ToMaximum();

  // Audio_Reader::OnProgress: bytes of the current file.
  void OnReaderProgress(int64_t position, int64_t total);
  // Audio_Splitter::OnFileProgress: FILE entries done of all.
  void OnTotalProgress(int64_t done, int64_t total);

private:
  void ShowReader(int64_t position, int64_t total);

  QProgressBar* total_;
  QProgressBar* current_;
  std::function<bool()> windowShown_;
  std::u16string taskText_;
};

// A bar's range is an int: byte counts beyond it are scaled down together, so a file of
// more than 2 GiB still shows its share.
void SetBarValue(QProgressBar* bar, int64_t position, int64_t total);
