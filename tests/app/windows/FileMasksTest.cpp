// The named file masks: storage, the add, modify and delete operations, the mask list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/config/FileMasks.h"
#include "app/config/TMaskInput.h"
#include "app/program/AppValues.h"
#include "app/settings/TMyRegistry.h"
#include "platform/MessageBoxService.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/FakeDialogRunner.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/settings/SettingsTestFolder.h"

using testsupport::ScopedSettingsFolder;

namespace {

// Stores raw FileMask values as an earlier run (or a damaged file) left them.
void StoreMaskValues(const std::function<void(TMyRegistry&)>& write) {
  // The key is closed again when this pointer goes out of scope, before the test loads or saves
  // the masks.
  const auto store = OpenSettingsKey(u"FileMask");
  // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
  // recorded.
  ASSERT_NE(store, nullptr);
  write(*store);
}

FileMaskList Masks(std::vector<std::u16string> names, std::vector<std::u16string> texts) {
  // Names and texts are parallel lists: entry i of one belongs to entry i of the other, so callers
  // pass both with the same length.
  FileMaskList masks;
  masks.Names = std::move(names);
  masks.Texts = std::move(texts);
  return masks;
}

// Keeps FileMasks as the test found them.
class FileMasksTest : public ::testing::Test {
protected:
  // FileMasks is shared by the whole program, so each test starts by keeping a copy, and TearDown
  // puts it back even when an ASSERT ended the test early.
  void SetUp() override { saved_ = FileMasks; }
  void TearDown() override { FileMasks = saved_; }
  // As a member it exists before SetUp and outlives TearDown, so the whole test body works on its
  // own settings.
  ScopedSettingsFolder settings_;

private:
  FileMaskList saved_;
};

}  // namespace

TEST_F(FileMasksTest, LoadingFallsBackToTheDefaultMaskForCountsThatHoldNothing) {
  struct Case {
    const char* what;
    std::optional<int> count;
  } cases[] = {
      {"nothing stored", std::nullopt}, {"zero", 0}, {"negative", -3}, {"above the limit", MaxStoredMasks + 1},
      {"far above", 2000000000},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, otherwise a count stored by the case before would still be
    // there for "nothing stored".
    ScopedSettingsFolder fresh;
    // Only the count is written, with no names or texts, so a loader that accepted a bad count
    // would produce a list of another length.
    if (c.count) StoreMaskValues([&](TMyRegistry& store) { store.TryWriteInteger(u"Mask_Count", *c.count); });
    LoadFileMasks();
    ASSERT_EQ(FileMasks.Count(), 1) << c.what;
    EXPECT_EQ(FileMasks.Names[0], u"Default") << c.what;
    EXPECT_EQ(FileMasks.Texts[0], u"(%n) [%a] %t") << c.what;
  }
  EXPECT_EQ(ReadFileMasks(nullptr).Count(), 1) << "a group that does not open";
}

TEST_F(FileMasksTest, AMissingNameOrTextReadsAsTheDefaultsOne) {
  StoreMaskValues([](TMyRegistry& store) {
    // With a count of 3 only the numbers 0 to 2 are read, so Name_3 below must not show up. Each
    // missing half is filled by itself: entry 1 keeps its own text and takes the default name,
    // entry 2 the other way round.
    store.TryWriteInteger(u"Mask_Count", 3);
    store.TryWriteString(u"Name_0", u"Numbered");
    store.TryWriteString(u"Text_0", u"%n");
    store.TryWriteString(u"Text_1", u"%a - %t");  // Name_1 missing
    store.TryWriteString(u"Name_2", u"Only name");  // Text_2 missing
    store.TryWriteString(u"Name_3", u"beyond the count");
  });
  LoadFileMasks();
  const FileMaskList expected = Masks({u"Numbered", u"Default", u"Only name"}, {u"%n", u"%a - %t", u"(%n) [%a] %t"});
  EXPECT_EQ(FileMasks.Names, expected.Names);
  EXPECT_EQ(FileMasks.Texts, expected.Texts);
}

TEST_F(FileMasksTest, SavingAndLoadingRoundTrip) {
  // The longer list stored first proves that saving overwrites the count: three masks are saved
  // over a count of 4, and a stale 4 would bring Name_3 back as a fourth mask.
  StoreMaskValues([](TMyRegistry& store) {
    store.TryWriteInteger(u"Mask_Count", 4);
    store.TryWriteString(u"Name_3", u"left from a longer list");
  });
  // The texts hold backslashes, characters outside ASCII and a percent sign that starts no
  // placeholder; all must come back unchanged.
  FileMasks = Masks({u"Default", u"Ünïcode ✓", u"Per cent"}, {u"(%n) [%a] %t", u"%A\\%T\\%n %t", u"100% %n"});
  SaveFileMasks();
  // Emptying the list first makes sure that what is compared below really came from the settings.
  FileMasks.Clear();
  LoadFileMasks();
  EXPECT_EQ(FileMasks.Names, (std::vector<std::u16string>{u"Default", u"Ünïcode ✓", u"Per cent"}));
  EXPECT_EQ(FileMasks.Texts, (std::vector<std::u16string>{u"(%n) [%a] %t", u"%A\\%T\\%n %t", u"100% %n"}));
  const auto store = OpenSettingsKey(u"FileMask");
  EXPECT_EQ(store->ReadStringDef(u"Name_3", u""), u"left from a longer list") << "higher numbers stay, unread";
}

TEST_F(FileMasksTest, AnEmptyListWritesNothingSoTheNextStartKeepsTheStoredMasks) {
  FileMasks = Masks({u"Kept"}, {u"%t"});
  SaveFileMasks();
  FileMasks.Clear();
  // This save meets an empty list and must leave the stored count and mask alone, so the load that
  // follows finds "Kept" and not the default mask.
  SaveFileMasks();
  LoadFileMasks();
  ASSERT_EQ(FileMasks.Count(), 1);
  EXPECT_EQ(FileMasks.Names[0], u"Kept");
}

TEST_F(FileMasksTest, FillMaskComboListsNameAndTextAndSelectsOnlyAnExistingItem) {
  FileMasks = Masks({u"Default", u"Short"}, {u"(%n) [%a] %t", u"%n"});
  QComboBox combo;
  // Filling must replace the old items; if it appended, the count below would be 3 and would grow
  // with each case.
  combo.addItem(QStringLiteral("stale"));
  struct Case {
    int index;
    // An index of 2 is one past the end and -1 is before the start; both leave nothing selected.
    int selected;
  } cases[] = {{0, 0}, {1, 1}, {2, -1}, {-1, -1}};
  for (const Case& c : cases) {
    FillMaskCombo(&combo, c.index);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Default: (%n) [%a] %t"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Short: %n"));
    EXPECT_EQ(combo.currentIndex(), c.selected) << c.index;
  }
}

TEST_F(FileMasksTest, AddRunsTheEditorPrefilledAndAppendsTheTrimmedMask) {
  FileMasks = Masks({u"Default"}, {u"(%n) [%a] %t"});
  testsupport::FakeDialogRunner user;
  // The step runs while AddFileMask has its dialog open, so it sees the prefilled fields and plays
  // the user's part.
  user.steps.push_back([](QDialog& dialog) {
    auto* editor = qobject_cast<TMaskInput*>(&dialog);
    EXPECT_NE(editor, nullptr);
    EXPECT_EQ(editor->TXT_Name->text(), QStringLiteral("Default"));
    EXPECT_EQ(editor->TXT_Text->text(), QStringLiteral("(%n) [%a] %t"));
    editor->TXT_Name->setText(QStringLiteral("  By disc  "));
    editor->TXT_Text->setText(QStringLiteral("\t%A - %n  "));
    editor->BTN_Ok->click();
    // Clicking OK has to accept the dialog by itself; the step only hands that result on to the
    // runner.
    return editor->result() == QDialog::Accepted;
  });
  ASSERT_TRUE(AddFileMask(nullptr));
  EXPECT_EQ(user.runs, 1);
  EXPECT_EQ(FileMasks.Names, (std::vector<std::u16string>{u"Default", u"By disc"}));
  EXPECT_EQ(FileMasks.Texts, (std::vector<std::u16string>{u"(%n) [%a] %t", u"%A - %n"}));
}

TEST_F(FileMasksTest, ModifyReplacesOnOkAndLeavesTheListOnCancelOrABadIndex) {
  FileMasks = Masks({u"One", u"Two"}, {u"%n", u"%t"});
  testsupport::FakeDialogRunner user;
  user.steps.push_back([](QDialog& dialog) {
    auto& editor = static_cast<TMaskInput&>(dialog);
    EXPECT_EQ(editor.TXT_Name->text(), QStringLiteral("Two"));
    editor.TXT_Text->setText(QStringLiteral("%n %t"));
    editor.BTN_Ok->click();
    return true;
  });
  ASSERT_TRUE(ModifyFileMask(nullptr, 1));
  EXPECT_EQ(FileMasks.Texts[1], u"%n %t");

  user.steps.push_back([](QDialog& dialog) {
    // The text is changed before cancelling, so the check on entry 0 below would notice an edit
    // that reached the list without OK.
    static_cast<TMaskInput&>(dialog).TXT_Text->setText(QStringLiteral("changed"));
    return false;  // Cancel, Escape or the title bar
  });
  EXPECT_FALSE(ModifyFileMask(nullptr, 0));
  EXPECT_EQ(FileMasks.Texts[0], u"%n");
  // With two masks the index 2 is just past the end. The run count below stays at 2, one for each
  // step queued above.
  EXPECT_FALSE(ModifyFileMask(nullptr, 2));
  EXPECT_FALSE(ModifyFileMask(nullptr, -1));
  EXPECT_EQ(user.runs, 2) << "a bad index runs no editor";
}

TEST_F(FileMasksTest, DeleteAsksWithNameAndTextAndRemovesOnYes) {
  testsupport::ScopedTestLanguages languages;
  testsupport::ScopedFakeMessageBoxes boxes;
  FileMasks = Masks({u"One", u"Two", u"Three"}, {u"%n", u"%t", u"%a"});
  // Only the first question gets a queued answer. The second delete goes on with the fake's own
  // answer, which counts as yes.
  boxes.fake().QueueAnswer(MB_ANSWER_NO);
  EXPECT_FALSE(DeleteFileMask(nullptr, 1));
  EXPECT_EQ(FileMasks.Count(), 3);
  EXPECT_TRUE(DeleteFileMask(nullptr, 1));
  EXPECT_EQ(FileMasks.Names, (std::vector<std::u16string>{u"One", u"Three"}));
  EXPECT_EQ(FileMasks.Texts, (std::vector<std::u16string>{u"%n", u"%a"}));
  const auto calls = boxes.fake().Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].type, 36);
  EXPECT_EQ(calls[0].text, u"Are you sure you want to delete this mask?\n\nTwo:\n%t");

  // Two masks are left by now, so 2 is again one past the end; the box count proves that the index
  // is checked before the question.
  EXPECT_FALSE(DeleteFileMask(nullptr, 2));
  EXPECT_FALSE(DeleteFileMask(nullptr, -1));
  EXPECT_EQ(boxes.fake().Count(), 2u) << "a bad index asks nothing";
  // After this the remaining mask moves down to index 0, which is why the next call uses the same
  // index.
  EXPECT_TRUE(DeleteFileMask(nullptr, 0));
  EXPECT_TRUE(DeleteFileMask(nullptr, 0)) << "even the last mask goes";
  EXPECT_EQ(FileMasks.Count(), 0);
}
