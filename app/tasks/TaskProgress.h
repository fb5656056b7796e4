#pragma once
// The progress of the split and of the detection as the main window shows it: the bar of
// the FILE entries done (BAR_Total) and the bar of the current file (BAR_Current), or,
// while the window is hidden in the notification area, the icon's tip with the task's
// text, the files done and the share of the current file. Reports come from the task's
// work and are handed to the user-interface thread, the latest one winning.
//
// BAR_Total stands at the FILE entries done of all whenever a FILE is done, and moves on
// between those points with the share of the current FILE read, so that a sheet of one
// long FILE does not show an empty bar until the very end.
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
  // Both bars to their minimum or their maximum (user-interface thread, before a task's
  // work runs or after it ended).
  void ToMinimum();
  void ToMaximum();

  // Audio_Reader::OnProgress: bytes of the current file. Called by the task's work only.
  void OnReaderProgress(int64_t position, int64_t total);
  // Audio_Splitter::OnFileProgress: FILE entries done of all. Called by the task's work only.
  void OnTotalProgress(int64_t done, int64_t total);

  // Steps of BAR_Total per FILE entry.
  static constexpr int64_t StepsPerFile = 1000;

private:
  void ShowReader(int64_t position, int64_t total, int64_t filesDone, int64_t files);
  void ShowTotal(int64_t share);

  QProgressBar* total_;
  QProgressBar* current_;
  std::function<bool()> windowShown_;
  std::u16string taskText_;
  // The last FILE count the work reported (the work's own, not the window's).
  int64_t filesDone_ = 0;
  int64_t files_ = 0;
};

// A bar's range is an int: byte counts beyond it are scaled down together, so a file of
// more than 2 GiB still shows its share. A total of nothing shows an empty bar (never
// the busy indicator that a range of 0 to 0 gives).
void SetBarValue(QProgressBar* bar, int64_t position, int64_t total);
