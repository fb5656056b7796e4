#pragma once
// The progress texts the tasks put into the notification-area tip while the window is
// hidden. The percent sign is printed literally; a share of a zero total is 0.
#include <cstdint>
#include <string>
#include <string_view>

// part / whole x 100; 0 when whole is 0 or the result is not a finite number.
double PercentOf(double part, double whole);

// The split and the detection: "Splitting... [3/10] (42.50%)": the task's text, the
// files done and in all, and the share of the current file that has been read.
std::u16string SplitTrayText(std::u16string_view taskText, int filesDone, int filesTotal, int64_t position,
                             int64_t total);

// The two report tasks: "Recursive scan... (Init)" when a file starts (position or
// total -1), else "Recursive scan... (12.34%)", the share of all files done.
std::u16string ReportTrayText(std::u16string_view taskText, int64_t position, int64_t total, int filesDone,
                              int filesTotal);
