// The configuration dialog's decisions apart from its widgets.
#include <gtest/gtest.h>

#include "app/config/ConfigRules.h"
#include "app/config/TCfg.h"
#include "sheetwork/config/ConfigValues.h"
#include "tests/common/TestSupport.h"

// Feeds the configuration dialog's rules with tables of input and expected result, without opening
// a window. The rules are functions of their arguments, so the rows do not depend on each other.
// Numbers and modes that are not accepted fall back to a default, and the tables hold values on
// both sides of those limits.
TEST(ConfigRules, HiddenTimeNormaliser) {
  struct Case {
    const char16_t* typed;
    const char16_t* shown;
  } cases[] = {
      {u"20", u"20"},         {u"abc", u"20"},        {u"0", u"20"},          {u"-5", u"20"},
      {u"0012", u"12"},       {u"1234567890", u"1234567890"},                 {u"2147483647", u"2147483647"},
      {u"2147483648", u"20"}, {u"9999999999", u"20"}, {u"", u"20"},           {u"12abc", u"20"},
      {u"+7", u"7"},          {u" 45 ", u"45"},       {u"1.5", u"20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeHiddenTime(c.typed), c.shown) << testsupport::U8(c.typed);
    // The number has to agree with the text shown for it. 2147483647 is the largest accepted value
    // and still fits an int; 2147483648 gives 20.
    EXPECT_EQ(HiddenTimeSeconds(c.typed), std::stoi(testsupport::U8(c.shown))) << testsupport::U8(c.typed);
  }
}

TEST(ConfigRules, DiscMaskNormaliser) {
  // A mask of nothing but blanks or tabs counts as empty, while a mask with other text keeps its
  // outer blanks.
  EXPECT_EQ(NormalizeDiscMask(u""), u"[%A] %T");
  EXPECT_EQ(NormalizeDiscMask(u"   "), u"[%A] %T");
  EXPECT_EQ(NormalizeDiscMask(u"\t"), u"[%A] %T");
  EXPECT_EQ(NormalizeDiscMask(u" %A "), u" %A ") << "a mask stays as typed";
}

TEST(ConfigRules, EnableRules) {
  struct Case {
    ConfigChecks checks;
    ConfigEnables enables;
  } cases[] = {
      {{true, true, true, true, true}, {true, true, true, true, true}},
      {{false, true, false, true, false}, {false, false, false, false, false}},
      {{true, false, true, false, false}, {true, false, true, false, false}},
      {{false, false, true, true, true}, {false, false, true, true, true}},
      {{true, true, false, false, false}, {true, true, false, false, false}},
  };
  // In the second row the second and fourth checks are set, yet they enable nothing, because the
  // first and third are off.
  for (const Case& c : cases) EXPECT_EQ(ConfigEnableRules(c.checks), c.enables);
}

TEST(ConfigRules, TheLastStoredFolderChoiceWins) {
  struct Case {
    bool none, last, path;
    int selected;
  } cases[] = {
      {false, false, false, -1}, {true, false, false, 0}, {false, true, false, 1}, {false, false, true, 2},
      {true, true, false, 1},    {true, false, true, 2},  {true, true, true, 2},   {false, true, true, 2},
  };
  // Path beats last and last beats none, so true, true, false gives 1. With nothing stored, -1
  // selects no choice.
  for (const Case& c : cases) EXPECT_EQ(SelectedDirChoice(c.none, c.last, c.path), c.selected);
}

TEST(ConfigRules, ThreadPriorityTable) {
  const std::pair<int, int> cases[] = {{0, -15}, {1, -2}, {2, -1}, {3, 0}, {4, 1}, {5, 2}, {6, 15}, {7, 0}, {-1, 0}, {1000, 0}};
  // Indexes outside 0 to 6 get 0, the same as index 3.
  for (const auto& [index, priority] : cases) EXPECT_EQ(TCfg::ThreadPriorityOfIndex(index), priority) << index;
}

TEST(ConfigRules, StoredFileModesOutsideOneToFourFallBackToFour) {
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 4}, {5, 4}, {-1, 4}, {255, 4}};
  for (const auto& [stored, mode] : cases) EXPECT_EQ(StoredIOModeOf(stored), mode) << stored;
}
