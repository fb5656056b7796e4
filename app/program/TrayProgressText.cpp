/*
 * Turns progress counts into percentage texts, with PercentOf keeping a zero total from giving an
 * infinite or undefined share.
 */
#include "app/program/TrayProgressText.h"

#include <cmath>

#include "platform/Format.h"

double PercentOf(double part, double whole) {
  if (whole == 0.0) return 0.0;
  const double percent = part / whole * 100.0;
  return std::isfinite(percent) ? percent : 0.0;
}

std::u16string SplitTrayText(std::u16string_view taskText, int filesDone, int filesTotal, int64_t position,
                             int64_t total) {
  return Format(u"%s [%d/%d] (%.02f%%)", taskText, filesDone, filesTotal,
                PercentOf(static_cast<double>(position), static_cast<double>(total)));
}

std::u16string ReportTrayText(std::u16string_view taskText, int64_t position, int64_t total, int filesDone,
                              int filesTotal) {
  if (position == -1 || total == -1) return Format(u"%s (Init)", taskText);
  // The current file counts as a fraction of one file: with 3 of 10 done and the next half read,
  // (0.5 + 3) / 10 shows as 35.00%.
  const double fileShare = PercentOf(static_cast<double>(position), static_cast<double>(total)) / 100.0;
  return Format(u"%s (%.02f%%)", taskText, PercentOf(fileShare + filesDone, filesTotal));
}
