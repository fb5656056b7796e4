// The track grid's decisions: column widths from their shares, when a click toggles a
// track, the check pictures and the enabled states of the items.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "app/main/GridRules.h"

namespace {

// The optional may be dereferenced because the designed widths sum to 610; it is empty when the
// widths sum to nothing.
ColumnProportions Designed(int clientWidth) { return *MeasureColumnProportions(DesignedColumnWidths, clientWidth); }

int Sum(const ColumnWidths& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

}  // namespace

TEST(GridColumns, MeasuringAndResizingAtTheSameWidthGivesTheDesign) {
  // These widths leave 0, 18 and 90 pixels beyond the designed columns.
  for (const int client : {610, 628, 700}) {
    const ColumnProportions proportions = Designed(client);
    EXPECT_EQ(proportions.Slack, client - 610);
    // A share is a part of the columns' sum and not of the client width, so it is the same for all
    // three widths.
    EXPECT_DOUBLE_EQ(proportions.Shares[3], 220.0 / 610.0);
    EXPECT_EQ(ColumnWidthsFor(client, proportions), DesignedColumnWidths) << client;
  }
}

TEST(GridColumns, GrowingWindowSpreadsByShareAndLastColumnTakesTheRest) {
  const ColumnProportions proportions = Designed(628);
  for (const int growth : {100, 1, -150, 37}) {
    // The slack stays constant while the window grows: measured at 628 it is 18, so a client width
    // of 728 leaves 728 - 18 = 710 for the columns, which is 610 + 100.
    const int total = 610 + growth;
    const ColumnWidths widths = ColumnWidthsFor(628 + growth, proportions);
    EXPECT_EQ(Sum(widths), total) << "the columns fill the width exactly, " << growth;
    // The last column is left out, because it takes what rounding leaves over and may be further
    // from its exact share.
    for (size_t i = 0; i + 1 < widths.size(); ++i) {
      const double exact = total * DesignedColumnWidths[i] / 610.0;
      EXPECT_LT(std::abs(widths[i] - exact), 1.0) << "column " << i << " grows by its share, " << growth;
    }
  }
  // 100 pixels more: the first five as their shares give them, the rest to the last.
  EXPECT_EQ(ColumnWidthsFor(728, proportions), (ColumnWidths{34, 71, 178, 257, 86, 84}));
}

TEST(GridColumns, CarryAddsAPixelWhenTheRemaindersPassOne) {
  // Slack keeps its default, and the expected widths sum to the full 100, so that default has to
  // be zero. At the third column the carried parts come to about 1 without passing it; the pixel
  // is therefore added at the fourth.
  ColumnProportions even;
  even.Shares.fill(1.0 / 6.0);
  // 100 / 6 = 16.67 each: the carried two thirds pass 1 at the second, fourth and fifth
  // column; the last takes what is left.
  EXPECT_EQ(ColumnWidthsFor(100, even), (ColumnWidths{16, 17, 16, 17, 17, 17}));
}

TEST(GridColumns, NarrowerThanTheSlackGivesNoNegativeWidths) {
  // The slack of 18 is more than the 5 pixels there are. The difference of -13 must count as zero
  // and not be spread over the columns.
  const ColumnWidths widths = ColumnWidthsFor(5, Designed(628));
  for (const int width : widths) EXPECT_GE(width, 0);
  EXPECT_EQ(Sum(widths), 0);
}

TEST(GridColumns, WidthsThatSumToNothingKeepTheOldShares) {
  EXPECT_FALSE(MeasureColumnProportions(ColumnWidths{}, 600));
  // The -5 and the 5 cancel out, so the sum is zero although not every width is. Dividing by it
  // would give no usable shares.
  EXPECT_FALSE(MeasureColumnProportions(ColumnWidths{0, 0, -5, 0, 5, 0}, 600));
  // A single pixel in one column is enough for a valid measurement.
  EXPECT_TRUE(MeasureColumnProportions(ColumnWidths{0, 0, 0, 0, 0, 1}, 600));
}

TEST(GridColumns, BrokenSharesNeverGiveBrokenWidths) {
  ColumnProportions broken;
  // Converting NaN or a value like 1e300 to int is undefined in C++, so each width has to be
  // limited before the conversion. The test checks the range of each column and makes no demand on
  // their sum.
  broken.Shares = {std::nan(""), -1.0, 0.5, 1e300, 0.0, 0.2};
  const ColumnWidths widths = ColumnWidthsFor(400, broken);
  for (const int width : widths) {
    EXPECT_GE(width, 0);
    EXPECT_LE(width, 400);
  }
}

TEST(GridClick, TogglesOnlyWhenPressAndReleaseLieInTheCheckCell) {
  // A QRect of width 30 from x 0 ends at 29, and one of height 20 from y 20 ends at 39. Thus the
  // release at y 40 already belongs to the next row.
  const QRect cell(0, 20, 30, 20);  // x 0..29, y 20..39
  struct Case {
    const char* what;
    // Empty when no press was stored, and then a release inside the cell must not toggle.
    std::optional<QPoint> pressed;
    QPoint released;
    bool hasFlag;
    bool toggles;
  };
  const Case cases[] = {
      {"press and release inside", QPoint(10, 30), QPoint(12, 31), true, true},
      {"edges included", QPoint(0, 20), QPoint(29, 39), true, true},
      {"released in the next column", QPoint(10, 30), QPoint(40, 30), true, false},
      {"released on the next row", QPoint(10, 30), QPoint(10, 40), true, false},
      {"pressed outside, released inside", QPoint(40, 30), QPoint(10, 30), true, false},
      {"no stored press (another button)", std::nullopt, QPoint(10, 30), true, false},
      {"row without a flag", QPoint(10, 30), QPoint(10, 30), false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ClickTogglesTrack(c.pressed, c.released, cell, c.hasFlag), c.toggles) << c.what;
}

TEST(GridPictures, FourPicturesByFlagAndState) {
  struct Case {
    // Without hasFlag the value of flag must not matter: the fifth case has flag set and still
    // gets the unchecked picture.
    bool hasFlag, flag, enabled;
    CheckPicture picture;
  };
  const Case cases[] = {
      {true, true, true, CheckPicture::CheckE},    {true, true, false, CheckPicture::CheckD},
      {true, false, true, CheckPicture::UncheckE}, {true, false, false, CheckPicture::UncheckD},
      {false, true, true, CheckPicture::UncheckE}, {false, false, false, CheckPicture::UncheckD},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPictureFor(c.hasFlag, c.flag, c.enabled), c.picture);
}

TEST(GridItems, EditItemsFollowTheSheetAndTheRow) {
  struct Case {
    // Disc needs just a loaded sheet, all tracks need at least one track, and the single track
    // needs a row from 0 to tracks - 1. With three tracks, row 2 passes while 3 and -1 do not.
    bool loaded;
    int row, tracks;
    bool disc, track, all;
  };
  const Case cases[] = {
      {false, 0, 3, false, false, false},  // no sheet
      {true, 0, 3, true, true, true},
      {true, 2, 3, true, true, true},
      {true, 3, 3, true, false, true},   // the row past the last track
      {true, -1, 3, true, false, true},  // no current row
      {true, 0, 0, true, false, false},  // a sheet without tracks
  };
  for (const Case& c : cases) {
    const EditItemStates states = EditItemStatesFor(c.loaded, c.row, c.tracks);
    EXPECT_EQ(states.Disc, c.disc) << c.row;
    EXPECT_EQ(states.Track, c.track) << c.row;
    EXPECT_EQ(states.AllTracks, c.all) << c.row;
  }
}

TEST(GridItems, FileItemsAndSplitControls) {
  // Save needs both arguments to be true, whereas SaveAs and Close follow the first alone.
  EXPECT_FALSE(FileItemStatesFor(false, true).Save);
  EXPECT_FALSE(FileItemStatesFor(true, false).Save);
  EXPECT_TRUE(FileItemStatesFor(true, true).Save);
  EXPECT_TRUE(FileItemStatesFor(true, false).SaveAs);
  EXPECT_TRUE(FileItemStatesFor(true, false).Close);
  EXPECT_FALSE(FileItemStatesFor(false, false).Close);

  // Split and add need both enabled and loaded. Invert needs addGaps as well, which the second
  // case shows by switching off that one alone.
  struct Case {
    bool enabled, loaded, addGaps;
    bool split, add, invert;
  };
  const Case cases[] = {
      {true, true, true, true, true, true},
      {true, true, false, true, true, false},
      {false, true, true, false, false, false},
      {true, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    const SplitControlStates states = SplitControlStatesFor(c.enabled, c.loaded, c.addGaps);
    EXPECT_EQ(states.Split, c.split);
    EXPECT_EQ(states.AddGaps, c.add);
    EXPECT_EQ(states.InvertGaps, c.invert);
  }
}
