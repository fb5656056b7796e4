// The passes over "Main" and "Main\Status".
#include <gtest/gtest.h>

#include <vector>

#include "app/settings/MainSettings.h"
#include "app/settings/TMyRegistry.h"
#include "app/settings/WindowStatus.h"
#include "tests/app/settings/SettingsTestFolder.h"

using testsupport::ScopedSettingsFolder;

TEST(MainSettings, FirstStartGivesTheDefaults) {
  ScopedSettingsFolder folder;
  MainSettings settings;
  // These two fields start with values that are not the defaults, so the load has to overwrite
  // them even though the store is empty.
  settings.FileMask = false;
  settings.LastDir = u"/old/";
  ASSERT_TRUE(LoadMainSettings(settings));
  const MainSettings defaults;
  EXPECT_EQ(settings.LanguageIndex, -1);
  EXPECT_EQ(settings.LanguageName, u"");
  EXPECT_EQ(settings.SavedFontSize, -1);
  EXPECT_EQ(settings.SavedFontName, u"");
  EXPECT_TRUE(settings.FileMask);
  EXPECT_EQ(settings.FileMaskIndex, 0);
  EXPECT_FALSE(settings.ReplaceUnderscore);
  EXPECT_EQ(settings.CaseFile, 0);
  EXPECT_EQ(settings.CaseTags, 0);
  EXPECT_FALSE(settings.AddGaps);
  EXPECT_FALSE(settings.InvertGaps);
  EXPECT_EQ(settings.LastDir, u"");
  // The default used when loading and the one in the struct are written separately and have to
  // agree.
  EXPECT_EQ(defaults.FileMask, settings.FileMask);
}

TEST(MainSettings, RoundTripThroughTheStore) {
  ScopedSettingsFolder folder;
  // Each field gets a value other than its default; a field that is not saved or not loaded would
  // therefore show up below.
  MainSettings saved;
  saved.LanguageIndex = 4;
  saved.LanguageName = u"Deutsch";
  saved.SavedFontSize = 11;
  saved.SavedFontName = u"DejaVu Sans";
  saved.FileMask = false;
  saved.FileMaskIndex = -1;  // no mask selected
  saved.ReplaceUnderscore = true;
  saved.CaseFile = 3;
  saved.CaseTags = 4;
  saved.AddGaps = true;
  saved.InvertGaps = true;
  saved.LastDir = u"/home/user/Musik/";
  ASSERT_TRUE(SaveMainSettings(saved));

  MainSettings loaded;
  ASSERT_TRUE(LoadMainSettings(loaded));
  EXPECT_EQ(loaded.LanguageIndex, 4);
  EXPECT_EQ(loaded.LanguageName, u"Deutsch");
  EXPECT_EQ(loaded.SavedFontSize, 11);
  EXPECT_EQ(loaded.SavedFontName, u"DejaVu Sans");
  EXPECT_FALSE(loaded.FileMask);
  EXPECT_EQ(loaded.FileMaskIndex, -1);
  EXPECT_TRUE(loaded.ReplaceUnderscore);
  EXPECT_EQ(loaded.CaseFile, 3);
  EXPECT_EQ(loaded.CaseTags, 4);
  EXPECT_TRUE(loaded.AddGaps);
  EXPECT_TRUE(loaded.InvertGaps);
  EXPECT_EQ(loaded.LastDir, u"/home/user/Musik/");
}

TEST(MainSettings, CaseModesOutsideTheListReadAsTheFirst) {
  ScopedSettingsFolder folder;
  {
    // The block closes the store before the settings are loaded. 5 and -1 lie outside the list of
    // modes, while 3 and 4 survive the round trip above.
    auto store = OpenSettingsKey(u"Main");
    store->TryWriteInteger(u"CaseFile", 5);
    store->TryWriteInteger(u"CaseTags", -1);
  }
  MainSettings loaded;
  // Starting from 2 shows that the 0 comes from the load and is not a leftover.
  loaded.CaseFile = 2;
  ASSERT_TRUE(LoadMainSettings(loaded));
  EXPECT_EQ(loaded.CaseFile, 0);
  EXPECT_EQ(loaded.CaseTags, 0);
}

TEST(MainSettings, AStringStoredAsANumberReadsAsItsDefault) {
  ScopedSettingsFolder folder;
  {
    auto store = OpenSettingsKey(u"Main");
    // The types are swapped on purpose: a number under the language's name and a string under its
    // index. The string "5" is not converted to the number 5; both fields fall back to their
    // defaults.
    store->TryWriteInteger(u"Lang_Txt", 5);
    store->TryWriteString(u"Lang_Pos", u"5");
  }
  MainSettings loaded;
  ASSERT_TRUE(LoadMainSettings(loaded));
  EXPECT_EQ(loaded.LanguageName, u"");
  EXPECT_EQ(loaded.LanguageIndex, -1);
}

TEST(WindowStatus, RoundTripWithAMaximisedWindow) {
  ScopedSettingsFolder folder;
  WindowStatus saved;
  // A negative left edge is a valid place and must come back unchanged.
  saved.Left = -8;
  saved.Top = 20;
  saved.Width = 800;
  saved.Height = 600;
  saved.WindowState = WindowStatus::Maximised;
  saved.Columns = WindowStatus::ColumnProportions{17, {0.05, 0.1, 0.25, 0.35, 0.13, 0.12}};
  ASSERT_TRUE(SaveWindowStatus(saved));

  WindowStatus loaded;
  ASSERT_TRUE(LoadWindowStatus(loaded));
  EXPECT_EQ(loaded.Left, -8);
  EXPECT_EQ(loaded.Top, 20);
  EXPECT_EQ(loaded.Width, 800);
  EXPECT_EQ(loaded.Height, 600);
  // The literal pins the number that stands for a maximised window, so changing the constant's
  // value would fail here.
  EXPECT_EQ(loaded.WindowState, 2);
  ASSERT_TRUE(loaded.Columns.has_value());
  EXPECT_EQ(loaded.Columns->Slack, 17);
  // The shares are compared exactly, so the store must return each double without rounding.
  EXPECT_EQ(loaded.Columns->Shares, saved.Columns->Shares);
}

TEST(WindowStatus, BeforeTheFirstSaveNothingIsKnown) {
  ScopedSettingsFolder folder;
  WindowStatus loaded;
  // An empty store is no failure: the load returns true and leaves the fields without values.
  ASSERT_TRUE(LoadWindowStatus(loaded));
  EXPECT_FALSE(loaded.Left || loaded.Top || loaded.Width || loaded.Height || loaded.WindowState);
  EXPECT_FALSE(loaded.Columns.has_value());
}

TEST(WindowStatus, SharesCountOnlyAsAWhole) {
  struct Case {
    const char* what;
    int column;
    double value;  // written in place of that column's share
  } cases[] = {
      {"fourth share 0", 3, 0.0},
      {"negative share", 0, -0.2},
      {"not a number", 5, std::nan("")},
      {"infinite share", 2, HUGE_VAL},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the shares of the previous one from being read again.
    ScopedSettingsFolder folder;
    WindowStatus saved;
    saved.Columns = WindowStatus::ColumnProportions{9, {0.1, 0.1, 0.2, 0.2, 0.2, 0.2}};
    // One share out of six is spoilt. Saving still succeeds; it is the load that turns the whole
    // set down, the five good shares included.
    saved.Columns->Shares[static_cast<size_t>(c.column)] = c.value;
    ASSERT_TRUE(SaveWindowStatus(saved));
    WindowStatus loaded;
    ASSERT_TRUE(LoadWindowStatus(loaded));
    EXPECT_FALSE(loaded.Columns.has_value()) << c.what;
  }
  // A missing share counts the same.
  ScopedSettingsFolder folder;
  {
    auto store = OpenSettingsKey(u"Main\\Status");
    // GProp0 to GProp4 are written and the sixth share is left out. Five times 0.2 makes 1, so a
    // complete sum does not make up for the absent share.
    for (int column = 0; column < 5; ++column) store->TryWriteFloat(u"GProp" + testsupport::U16(std::to_string(column)), 0.2);
  }
  WindowStatus loaded;
  ASSERT_TRUE(LoadWindowStatus(loaded));
  EXPECT_FALSE(loaded.Columns.has_value());
}

TEST(WindowStatus, AnUnknownWindowStateIsIgnored) {
  ScopedSettingsFolder folder;
  // The temporary store is gone at the end of this statement, before the load opens the key.
  OpenSettingsKey(u"Main\\Status")->TryWriteInteger(u"iStat", 7);
  WindowStatus loaded;
  ASSERT_TRUE(LoadWindowStatus(loaded));
  EXPECT_FALSE(loaded.WindowState.has_value());
}

// Stored values far outside what a screen or a font can be (a hand-edited or damaged
// store) are brought into range before the window uses them.
TEST(MainSettings, AbsurdPlacesAndFontSizesAreClamped) {
  struct Case {
    int Stored;
    int FontSize;     // as read
    int Left, Width;  // as read
  };
  // Places are limited to 1 << 20 = 1048576 either way, and sizes to the range from 0 to that
  // number, so the lowest int gives a left edge of -1048576 but a width of 0. A font size is not
  // moved to the nearest limit: 3 is a valid place, yet as a font size it reads as -1, the value
  // for "none saved", while 11 is kept. The lowest int is written as a subtraction because
  // 2147483648 does not fit an int.
  const std::vector<Case> cases = {
      {2147483647, -1, 1 << 20, 1 << 20},
      {-2147483647 - 1, -1, -(1 << 20), 0},
      {3, -1, 3, 3},
      {11, 11, 11, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    ScopedSettingsFolder folder;
    {
      auto main = OpenSettingsKey(u"Main");
      main->TryWriteInteger(u"Font_Size", c.Stored);
      auto status = OpenSettingsKey(u"Main\\Status");
      // One stored number goes to all four keys, so the row's Left also holds for Top and its
      // Width for Height.
      for (const char16_t* key : {u"iLeft", u"iTop", u"iWidth", u"iHeight"}) status->TryWriteInteger(key, c.Stored);
    }
    MainSettings settings;
    ASSERT_TRUE(LoadMainSettings(settings));
    EXPECT_EQ(settings.SavedFontSize, c.FontSize);
    WindowStatus status;
    ASSERT_TRUE(LoadWindowStatus(status));
    EXPECT_EQ(status.Left, c.Left);
    EXPECT_EQ(status.Top, c.Left);
    EXPECT_EQ(status.Width, c.Width);
    EXPECT_EQ(status.Height, c.Width);
  }
}
