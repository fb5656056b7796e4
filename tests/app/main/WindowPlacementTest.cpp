// Where the main window opens from its stored place.
#include <gtest/gtest.h>

#include "app/main/WindowPlacement.h"

namespace {
// Smallest size the window may open with. It wins even over a screen that is smaller.
const QSize Minimum(460, 300);
const QRect Left(0, 0, 1280, 800);
// Begins where Left ends, at x 1280, so a window can lie across both.
const QRect Right(1280, 0, 1920, 1080);
}  // namespace

// The size is first brought between the minimum and the screen, then the window is moved just far
// enough to fit. At x 3500 with width 640 it goes to 1280 - 640 = 640. Across both screens, from x
// 1200, 80 columns lie on Left and 560 on Right, so Right is chosen and x becomes 1280. Without
// screens only the minimum size is applied.
TEST(WindowPlacement, StoredPlaceIsKeptOnTheScreensThatExist) {
  struct Case {
    const char* what;
    QRect stored;
    QList<QRect> screens;
    QRect placed;
  };
  const Case cases[] = {
      {"inside one screen", {100, 50, 640, 480}, {Left}, {100, 50, 640, 480}},
      {"on a screen that is gone", {3500, 200, 640, 480}, {Left}, {640, 200, 640, 480}},
      {"above and left of every screen", {-900, -700, 640, 480}, {Left}, {0, 0, 640, 480}},
      {"partly off the right edge", {1000, 100, 640, 480}, {Left}, {640, 100, 640, 480}},
      {"larger than the screen", {0, 0, 3000, 2000}, {Left}, {0, 0, 1280, 800}},
      {"smaller than the minimum", {10, 10, 100, 50}, {Left}, {10, 10, 460, 300}},
      {"on the second screen", {1500, 100, 640, 480}, {Left, Right}, {1500, 100, 640, 480}},
      {"across both, mostly on the second", {1200, 100, 640, 480}, {Left, Right}, {1280, 100, 640, 480}},
      {"gone second screen", {2500, 900, 640, 480}, {Left}, {640, 320, 640, 480}},
      {"screen smaller than the minimum", {0, 0, 460, 300}, {QRect(0, 0, 400, 200)}, {0, 0, 460, 300}},
      {"no screens at all", {-50, -50, 10, 10}, {}, {-50, -50, 460, 300}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceOnScreens(c.stored, c.screens, Minimum), c.placed) << c.what;
}

// Only the stored value 2 opens maximised; a missing or unknown value falls back to normal.
TEST(WindowPlacement, StoredStateOpensNormalUnlessMaximised) {
  EXPECT_FALSE(OpensMaximised(std::nullopt));
  EXPECT_FALSE(OpensMaximised(0));
  EXPECT_FALSE(OpensMaximised(1));  // minimised would start the program out of sight
  EXPECT_TRUE(OpensMaximised(2));
  EXPECT_FALSE(OpensMaximised(7));
}

// Halves are cut to whole pixels: (800 - 481) / 2 gives 159, and (1920 - 633) / 2 gives 643, to
// which the screen's own left edge of 1280 is added.
TEST(WindowPlacement, CentredOnTheMonitorWithIntegerHalves) {
  EXPECT_EQ(CenteredOn(QRect(0, 0, 1280, 800), QSize(632, 481)), QPoint(324, 159));
  EXPECT_EQ(CenteredOn(QRect(1280, 0, 1920, 1080), QSize(633, 480)), QPoint(1280 + 643, 300));
}
