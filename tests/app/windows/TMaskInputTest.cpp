// The mask editor: help lines, the OK rule, trimming, the disc-mask mode.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/widgets/ClickableLabel.h"
#include "app/config/TMaskInput.h"
#include "app/dialogs/TShowTutorial.h"
#include "app/program/QtText.h"
#include "tests/common/TestSupport.h"

namespace {

// The order of the parts decides which label shows them: the first goes to LBL_Mask1 and the ninth
// to LBL_Mask9.
const std::u16string kEnglishHelp =
    u"%n=Current TRACK|%A=ALBUM artist name|%a=TRACK artist name|%N=Total TRACKS|%T=ALBUM album title|"
    u"%t=TRACK track title|%c=Comment|%y=Year|%g=Genre";

// The labels are numbered from 1 but the result from 0, so entry 5 is the caption of LBL_Mask6.
std::vector<QString> HelpCaptions(const TMaskInput& editor) {
  std::vector<QString> captions;
  for (int i = 1; i <= MaskHelpItems; ++i)
    captions.push_back(editor.findChild<QLabel*>(QStringLiteral("LBL_Mask%1").arg(i))->text());
  return captions;
}

}  // namespace

TEST(TMaskInput, HelpSplitsIntoNineItemsWithTheFirstEqualsShownAsADash) {
  const auto items = SplitMaskHelp(kEnglishHelp);
  // The checks below dereference the result, so the test must stop here if the split failed.
  ASSERT_TRUE(items);
  EXPECT_EQ((*items)[0], u"%n - Current TRACK");
  EXPECT_EQ((*items)[3], u"%N - Total TRACKS");
  EXPECT_EQ((*items)[8], u"%g - Genre");
  // Only the first equals sign of an item is replaced, so "a=b=c" becomes "a - b=c". The closing
  // bar after 8 opens a ninth, empty item, which makes the count right; without that bar the text
  // has eight items and is refused, as the next check shows.
  EXPECT_EQ(*SplitMaskHelp(u"a=b=c|2|3|4|5|6|7|8|"), (std::array<std::u16string, 9>{u"a - b=c", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u""}));
  for (std::u16string_view wrong : {u"1|2|3|4|5|6|7|8", u"1|2|3|4|5|6|7|8|9|10", u"", u"no bars"})
    EXPECT_FALSE(SplitMaskHelp(wrong)) << testsupport::U8(std::u16string(wrong));
}

TEST(TMaskInput, HelpLabelsTakeNineItemsKeepTheirCaptionsOtherwiseAndReuseTheLastText) {
  TMaskInput editor(nullptr);
  editor.SetMaskHelp(u"1=one|2|3|4|5|6|7|8|9");
  const std::vector<QString> nine = HelpCaptions(editor);
  EXPECT_EQ(nine[0], QStringLiteral("1 - one"));
  EXPECT_EQ(nine[8], QStringLiteral("9"));
  editor.SetMaskHelp(u"1|2|3|4|5|6|7|8");
  EXPECT_EQ(HelpCaptions(editor), nine) << "eight items leave the labels";
  // HelpText takes the new text even though its eight items were not good enough for the labels.
  EXPECT_EQ(editor.HelpText, u"1|2|3|4|5|6|7|8");
  editor.SetMaskHelp(kEnglishHelp);
  editor.SetMaskHelp(u"   ");
  // Blanks count as empty, so neither HelpText nor the labels lose the English help.
  EXPECT_EQ(editor.HelpText, kEnglishHelp) << "an empty text reuses the last one";
  EXPECT_EQ(HelpCaptions(editor)[5], QStringLiteral("%t - TRACK track title"));
}

TEST(TMaskInput, TheTotalTrackLineStandsOnTopOfTheHelp) {
  TMaskInput editor(nullptr);
  // The rows get their places from the layout, which is applied by showing the dialog.
  editor.show();
  std::vector<std::pair<int, int>> rows;
  for (int i = 1; i <= MaskHelpItems; ++i)
    rows.emplace_back(editor.findChild<QLabel*>(QStringLiteral("LBL_Mask%1").arg(i))->y(), i);
  // Pairs sort by their y position first, so the label numbers come out from top to bottom. Label
  // 4, the %N line, comes first although it is the fourth item of the text.
  std::sort(rows.begin(), rows.end());
  std::vector<int> order;
  for (const auto& row : rows) order.push_back(row.second);
  EXPECT_EQ(order, (std::vector<int>{4, 1, 2, 3, 5, 6, 7, 8, 9}));
}

// Blanks and tabs do not count as text, but blanks around real text do no harm. The same table
// goes through the plain function and the dialog, so the two cannot drift apart.
TEST(TMaskInput, OkIsEnabledOnlyWhileBothFieldsHoldText) {
  struct Case {
    const char16_t* name;
    const char16_t* text;
    bool enabled;
  } cases[] = {
      {u"Default", u"%n", true}, {u"", u"%n", false}, {u"Name", u"", false}, {u"   ", u"%n", false},
      {u"Name", u" \t ", false}, {u" x ", u" %t ", true}, {u"", u"", false},
  };
  TMaskInput editor(nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(MaskInputOkEnabled(c.name, c.text), c.enabled) << testsupport::U8(c.name) << "|" << testsupport::U8(c.text);
    editor.SetMaskName(c.name);
    editor.SetMaskText(c.text);
    EXPECT_EQ(editor.BTN_Ok->isEnabled(), c.enabled) << testsupport::U8(c.name) << "|" << testsupport::U8(c.text);
  }
  editor.SetMaskName(u"ok");
  editor.SetMaskText(u"ok");
  // Starts from an enabled button and changes the field itself instead of using the setters, so
  // the rule has to be tied to the field's changes.
  QTest::keyClicks(editor.TXT_Name, QStringLiteral(" "));
  editor.TXT_Name->clear();
  EXPECT_FALSE(editor.BTN_Ok->isEnabled()) << "typing follows the rule too";
}

TEST(TMaskInput, OkStoresTheTrimmedTextsAndCancelStoresNothing) {
  TMaskInput editor(nullptr);
  editor.SetMaskName(u"  Album \t");
  editor.SetMaskText(u"\t[%A] %T  ");
  QSignalSpy accepted(&editor, &QDialog::accepted);
  editor.BTN_Ok->click();
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(editor.MaskName, u"Album");
  EXPECT_EQ(editor.MaskText, u"[%A] %T");

  // MaskName and MaskText are results, filled on OK. Setting the fields does not touch them, so
  // after Escape they are still empty although both fields held text.
  TMaskInput cancelled(nullptr);
  cancelled.SetMaskName(u"x");
  cancelled.SetMaskText(u"y");
  cancelled.show();
  QTest::keyClick(&cancelled, Qt::Key_Escape);
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  EXPECT_EQ(cancelled.MaskName, u"");
  EXPECT_EQ(cancelled.MaskText, u"");
}

TEST(TMaskInput, EnterConfirmsThroughTheDefaultButton) {
  TMaskInput editor(nullptr);
  editor.SetMaskName(u"n ");
  editor.SetMaskText(u" t");
  editor.show();
  // Return in the text field reaches OK as the dialog's default button. It works because both
  // fields hold text once the blanks are ignored.
  QTest::keyClick(editor.TXT_Text, Qt::Key_Return);
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(editor.MaskText, u"t");
}

TEST(TMaskInput, DiscMaskModeDisablesTheNameAndTheTrackPlaceholders) {
  TMaskInput editor(nullptr);
  editor.SetDiscMaskMode();
  EXPECT_FALSE(editor.LBL_Name->isEnabled());
  EXPECT_FALSE(editor.TXT_Name->isEnabled());
  EXPECT_TRUE(editor.TXT_Text->isEnabled());
  std::vector<int> disabled;
  for (int i = 1; i <= MaskHelpItems; ++i)
    if (!editor.findChild<QLabel*>(QStringLiteral("LBL_Mask%1").arg(i))->isEnabled()) disabled.push_back(i);
  // These are the placeholders that describe a single track. %N also speaks of tracks, but it is a
  // total for the whole disc and stays enabled.
  EXPECT_EQ(disabled, (std::vector<int>{1, 3, 6})) << "%n, %a and %t";
}

TEST(TMaskInput, HelpButtonAndHelpLinesOpenTheTutorialOverTheEditor) {
  TMaskInput editor(nullptr);
  editor.show();
  auto* label = editor.findChild<ClickableLabel*>(QStringLiteral("LBL_Mask2"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(label, Qt::LeftButton);
  ASSERT_EQ(editor.findChildren<TShowTutorial*>().size(), 1);
  EXPECT_TRUE(editor.findChild<TShowTutorial*>()->isVisible());
  editor.BTN_Help->click();
  // The button opens a second tutorial beside the first instead of bringing the open one back.
  EXPECT_EQ(editor.findChildren<TShowTutorial*>().size(), 2);
}
