// Menu captions made from sheet texts, and the window caption.
#include <gtest/gtest.h>

#include "app/main/MenuCaptions.h"

TEST(MenuCaptions, SheetTextsKeepTheirAmpersands) {
  struct Case {
    std::u16string_view value;
    bool enabled;
    std::u16string_view caption;
  };
  const Case cases[] = {
      {u"Rock & Roll", true, u"Rock && Roll"},
      {u"&&&", true, u"&&&&&&"},
      {u"Plain", true, u"Plain"},
      {u"", true, u" "},  // an empty caption would make a separator
      {u"Rock & Roll", false, u"???"},
      {u"", false, u"???"},
  };
  for (const Case& c : cases) EXPECT_EQ(SheetItemCaption(c.value, c.enabled), c.caption) << testing::PrintToString(std::u16string(c.value));
}

TEST(MenuCaptions, BlankAndAmpersandHelpers) {
  EXPECT_EQ(TextOrBlank(u""), u" ");
  EXPECT_EQ(TextOrBlank(u"x"), u"x");
  EXPECT_EQ(DoubleAmpersands(u"a&b"), u"a&&b");
  EXPECT_EQ(RemoveAmpersands(u"&Save CUE file copy as..."), u"Save CUE file copy as...");
  // Every ampersand goes, even a doubled one, so this does not undo DoubleAmpersands(): "R&&B"
  // becomes "RB" and not "R&B".
  EXPECT_EQ(RemoveAmpersands(u"R&&B"), u"RB");
}

TEST(MenuCaptions, WindowCaptionNamesTheSheetAndItsMark) {
  // Without a loaded sheet neither the name nor the star appears, even though both are passed in.
  EXPECT_EQ(MainWindowCaption(u"Korvalin v0.6b12", false, u"album.cue", true), u"Korvalin v0.6b12");
  EXPECT_EQ(MainWindowCaption(u"Korvalin v0.6b12", true, u"album.cue", false), u"Korvalin v0.6b12 - [album.cue]");
  EXPECT_EQ(MainWindowCaption(u"Korvalin v0.6b12", true, u"album.cue", true), u"Korvalin v0.6b12 - [album.cue] *");
}
