/*
 * Keeps the grid's decisions free of widgets: they take plain values and return plain values. The
 * column functions form a pair, with MeasureColumnProportions turning widths into shares and
 * slack, and ColumnWidthsFor turning these back into widths for another client width.
 */
#include "app/main/GridRules.h"

#include <algorithm>
#include <cmath>

std::optional<ColumnProportions> MeasureColumnProportions(const ColumnWidths& widths, int clientWidth) {
  long long sum = 0;
  for (const int width : widths) sum += width;
  if (sum <= 0) return std::nullopt;
  ColumnProportions proportions;
  // The designed widths add up to 610, so a client width of 632 gives a slack of 22. Columns wider
  // than the client area give a negative slack.
  proportions.Slack = static_cast<int>(std::clamp<long long>(clientWidth - sum, -1000000, 1000000));
  for (size_t i = 0; i < widths.size(); ++i)
    proportions.Shares[i] = static_cast<double>(widths[i]) / static_cast<double>(sum);
  return proportions;
}

ColumnWidths ColumnWidthsFor(int clientWidth, const ColumnProportions& proportions) {
  const double total = std::max(0.0, static_cast<double>(clientWidth) - proportions.Slack);
  ColumnWidths widths{};
  double carry = 0;
  double others = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i + 1 == widths.size()) {
      widths[i] = static_cast<int>(std::max(0.0, total - others));
      break;
    }
    // A share that is negative or not finite counts as 0, so it cannot spoil the carry or the
    // later columns.
    const double share = std::isfinite(proportions.Shares[i]) ? std::max(0.0, proportions.Shares[i]) : 0.0;
    const double exact = std::min(total * share, total);
    double width = std::trunc(exact);
    carry += exact - width;
    // With W = 20 and five shares of 0.125, the exact width is 2.5: the columns get 2, 2, 3, 2, 3
    // and the last one the remaining 8.
    if (carry > 1) {
      carry -= 1;
      width += 1;
    }
    widths[i] = static_cast<int>(width);
    others += width;
  }
  return widths;
}

bool ClickTogglesTrack(const std::optional<QPoint>& pressed, const QPoint& released, const QRect& checkCell,
                       bool rowHasFlag) {
  return pressed && rowHasFlag && checkCell.contains(*pressed) && checkCell.contains(released);
}

CheckPicture CheckPictureFor(bool hasFlag, bool flagSet, bool gridEnabled) {
  if (hasFlag && flagSet) return gridEnabled ? CheckPicture::CheckE : CheckPicture::CheckD;
  return gridEnabled ? CheckPicture::UncheckE : CheckPicture::UncheckD;
}

EditItemStates EditItemStatesFor(bool loaded, int row, int trackCount) {
  EditItemStates states;
  states.Disc = loaded;
  // The upper bound also rules out a row left over from a longer track list.
  states.Track = loaded && row >= 0 && row < trackCount;
  states.AllTracks = loaded && trackCount >= 1;
  return states;
}

FileItemStates FileItemStatesFor(bool loaded, bool modified) { return {loaded, loaded, loaded && modified}; }

SplitControlStates SplitControlStatesFor(bool uiEnabled, bool loaded, bool addGapsTicked) {
  const bool on = uiEnabled && loaded;
  return {on, on, on && addGapsTicked};
}
