#pragma once
// The track grid's decisions, as plain functions: column widths from their shares, when a
// click toggles a track, which check picture a cell shows, and which of the items that
// act on the disc and the tracks are enabled.
#include <array>
#include <optional>

#include <QPoint>
#include <QRect>

#include "app/settings/WindowStatus.h"

inline constexpr int GridColumnCount = WindowStatus::ColumnCount;
using ColumnWidths = std::array<int, GridColumnCount>;
using ColumnProportions = WindowStatus::ColumnProportions;

// The designed column widths of the grid.
inline constexpr ColumnWidths DesignedColumnWidths = {30, 61, 153, 220, 74, 72};

// Each column's share of the sum of the widths, and the client width left over beside
// them. Nothing when the widths add up to 0 or less: the shares stay as they were.
std::optional<ColumnProportions> MeasureColumnProportions(const ColumnWidths& widths, int clientWidth);

// The widths for a client width: W = client width - slack; each column takes its share of
// W truncated, a carried remainder adds a pixel whenever it passes 1, and the last
// column takes what the others left. No width is negative.
ColumnWidths ColumnWidthsFor(int clientWidth, const ColumnProportions& proportions);

// A click toggles the track when the press was stored, the current row has a flag, and
// both the press and the release lie inside that row's check cell (edges included).
bool ClickTogglesTrack(const std::optional<QPoint>& pressed, const QPoint& released, const QRect& checkCell,
                       bool rowHasFlag);

// The four check pictures drawn into column 0.
enum class CheckPicture { CheckE, CheckD, UncheckE, UncheckD };
// A set flag shows a tick; a clear flag, or a row without a flag, shows an empty box; each
// in its enabled or disabled look.
CheckPicture CheckPictureFor(bool hasFlag, bool flagSet, bool gridEnabled);

// Enabled states of the items of the Edit menu and the two popup menus. `row` is the
// track position of the current grid row (data row - 1).
struct EditItemStates {
  bool Disc = false;       // modify and swap the disc
  bool Track = false;      // modify and swap the current track
  bool AllTracks = false;  // swap all, select all, none, invert
};
EditItemStates EditItemStatesFor(bool loaded, int row, int trackCount);

// The File menu items that depend on the sheet.
struct FileItemStates {
  bool Close = false;
  bool SaveAs = false;
  bool Save = false;
};
FileItemStates FileItemStatesFor(bool loaded, bool modified);

// The split controls: the button and the add-gaps box need a sheet; the invert-gaps box
// also needs add gaps ticked.
struct SplitControlStates {
  bool Split = false;
  bool AddGaps = false;
  bool InvertGaps = false;
};
SplitControlStates SplitControlStatesFor(bool uiEnabled, bool loaded, bool addGapsTicked);
