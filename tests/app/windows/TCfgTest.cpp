// The configuration dialog over a temporary settings folder.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/config/ConfigValuesStore.h"
#include "app/config/TCfg.h"
#include "app/config/TMaskInput.h"
#include "app/association/CueAssociation.h"
#include "app/program/CCodePages.h"
#include "app/program/QtText.h"
#include "app/settings/TMyRegistry.h"
#include "platform/CodePage.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/FakeDialogRunner.h"
#include "tests/app/fakes/ScopedXdgFolders.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/settings/SettingsTestFolder.h"
#include "tests/common/TestSupport.h"

using testsupport::ScopedSettingsFolder;

namespace {

// The values begin as the defaults and stay so when the key cannot be opened. A result equal to
// ConfigValues() therefore does not prove that anything was saved, unless the store held something
// else before.
ConfigValues StoredConfig() {
  ConfigValues values;
  const auto store = OpenSettingsKey(u"Config");
  if (store) ReadConfigValues(*store, values);
  return values;
}

// ASSERT_NE leaves this helper alone when the key cannot be opened: write is then not called, but
// the calling test runs on. The store is a local, so it is released before the caller builds its
// dialog.
void StoreConfig(const std::function<void(TMyRegistry&)>& write) {
  const auto store = OpenSettingsKey(u"Config");
  ASSERT_NE(store, nullptr);
  write(*store);
}

// Every value different from its default.
ConfigValues OtherValues() {
  ConfigValues values;
  // The values must also be ones the dialog accepts unchanged, because the round trip compares
  // them as a whole after loading, saving and loading again.
  values.CheckUpdates = false;
  values.ShowCents = true;
  values.SaveStatus = false;
  values.M3U = false;
  values.M3UMask = false;
  values.M3UMaskValue = u"%A";
  values.NewCue = false;
  values.NewCueMask = false;
  values.NewCueMaskValue = u"%T";
  // Exactly one of the three folder flags is true, since they load into radio buttons that exclude
  // each other. With two flags set, one of them would come back false and the comparison would
  // fail.
  values.DirNone = true;
  values.DirLast = false;
  values.DirPath = false;
  values.DirPathValue = u"/music/out/";
  values.DirPathAsk = false;
  values.TagUnicode = false;
  values.TagID3v1 = false;
  values.TagID3v2 = false;
  values.TagFlac = false;
  values.TagApe = false;
  values.TagWma = false;
  // The read and write modes differ from each other and from the fallback 4, so a mix-up of the
  // two or a lost value shows. Both lie within 1 to 4; 0 and 5 would be replaced.
  values.ReadMode = 1;
  values.WriteMode = 2;
  values.NoOverwrite = false;
  values.UseThread = false;
  values.ThreadLvl = 0;
  // Written in its normalised form. A text such as "035" would lose its zero on the way and no
  // longer compare equal.
  values.HiddenTime = u"35";
  // A position in the code page list, not a code page number. The tests translate it with
  // CodePages().GetItem(3)->CodePage.
  values.CodePage = 3;
  values.CueComment = false;
  // Also a list position; the snapshot test expects it to arrive as TE_Utf32BE.
  values.CueCoding = 5;
  return values;
}

}  // namespace

TEST(TCfg, AFirstRunShowsEveryDefault) {
  // The folder is declared before the dialog here and in the other tests, because locals are
  // destroyed in reverse order. TCfg saves in its destructor, so it has to go while the temporary
  // folder is still in place.
  ScopedSettingsFolder settings;
  TCfg cfg(nullptr);
  EXPECT_EQ(cfg.ControlValues(), ConfigValues());
  EXPECT_TRUE(cfg.CHK_Updates->isChecked());
  EXPECT_FALSE(cfg.CHK_Cent->isChecked());
  // Checked but disabled, so the user cannot turn it off. This fits the snapshot test, where
  // Detect is true although OtherValues has no say in it.
  EXPECT_TRUE(cfg.CHK_Detect->isChecked());
  EXPECT_FALSE(cfg.CHK_Detect->isEnabled());
  EXPECT_TRUE(cfg.RAD_DirLast->isChecked());
  // The path field follows the third radio button, and with DirLast selected it stays disabled.
  EXPECT_FALSE(cfg.TXT_DirPath->isEnabled());
  EXPECT_EQ(cfg.TXT_M3UMask->text(), QStringLiteral("[%A] %T"));
  EXPECT_EQ(cfg.TXT_NewCueMask->text(), QStringLiteral("[%A] %T"));
  EXPECT_EQ(cfg.TXT_Hidden->text(), QStringLiteral("20"));
  EXPECT_EQ(cfg.CMB_ReadMode->currentText(), QStringLiteral("Windows I/O (Buffered)"));
  EXPECT_EQ(cfg.CMB_Thread->currentText(), QStringLiteral("Normal"));
  EXPECT_EQ(cfg.CMB_NewCueCoding->currentText(), QStringLiteral("UTF8"));  // readable by other programs
  EXPECT_EQ(cfg.CMB_CodePage->currentIndex(), 0);
  EXPECT_EQ(cfg.CMB_CodePage->count(), CodePages().Count());
  // The Selected... members hold what is in effect, next to what the lists show. For the modes
  // both are the same number, while for the code page position 0 becomes the number of the
  // system's page.
  EXPECT_EQ(cfg.SelectedReadMode, 4);
  EXPECT_EQ(cfg.SelectedWriteMode, 4);
  EXPECT_EQ(cfg.SelectedCodePage, SystemAnsiCodePage()) << "the system's page from the start";
  EXPECT_TRUE(cfg.CMB_CodePage->currentText().endsWith(QStringLiteral(" [Default]")));
}

TEST(TCfg, StoredChoicesAreInEffectBeforeTheFirstShow) {
  ScopedSettingsFolder settings;
  StoreConfig([](TMyRegistry& store) {
    store.TryWriteInteger(u"CodePage", 5);
    store.TryWriteInteger(u"ReadMode", 2);
    store.TryWriteInteger(u"WriteMode", 3);
  });
  TCfg cfg(nullptr);
  // Showing the dialog reloads the stored values, so it must still be hidden here. Otherwise the
  // checks could pass even if the constructor had loaded nothing.
  ASSERT_FALSE(cfg.isVisible());
  EXPECT_EQ(cfg.CMB_CodePage->currentIndex(), 5);
  EXPECT_EQ(cfg.SelectedCodePage, CodePages().GetItem(5)->CodePage);
  EXPECT_EQ(cfg.SelectedReadMode, 2);
  EXPECT_EQ(cfg.SelectedWriteMode, 3);
}

// The lists treat a bad index differently. Code page 100000 ends on entry 0, while thread level 9
// and coding -4 leave their lists without a selection, which Qt reports as -1.
TEST(TCfg, StoredIndexesOutsideTheirLists) {
  ScopedSettingsFolder settings;
  StoreConfig([](TMyRegistry& store) {
    store.TryWriteInteger(u"CodePage", 100000);
    store.TryWriteInteger(u"ThreadLvl", 9);
    store.TryWriteInteger(u"CUE_Coding", -4);
  });
  TCfg cfg(nullptr);
  EXPECT_EQ(cfg.CMB_CodePage->currentIndex(), 0) << "the refresh selects the default page";
  EXPECT_EQ(cfg.SelectedCodePage, SystemAnsiCodePage());
  EXPECT_EQ(cfg.CMB_Thread->currentIndex(), -1);
  // The missing selection must still map to a priority, and that is 0.
  EXPECT_EQ(TCfg::ThreadPriorityOfIndex(cfg.ThreadChoice().ThreadLvl), 0);
  EXPECT_EQ(cfg.CMB_NewCueCoding->currentIndex(), -1);
}

TEST(TCfg, BadStoredFileModesFallBackToTheBufferedDescriptorMode) {
  // 0 and 5 are the direct neighbours of the valid range 1 to 4, and -2 and 77 lie further out.
  // Each pass has its own settings folder, so nothing saved by the previous dialog can reach the
  // next one.
  for (int stored : {0, 5, -2, 77}) {
    ScopedSettingsFolder settings;
    StoreConfig([&](TMyRegistry& store) {
      store.TryWriteInteger(u"ReadMode", stored);
      store.TryWriteInteger(u"WriteMode", stored);
    });
    TCfg cfg(nullptr);
    EXPECT_EQ(cfg.CMB_ReadMode->currentIndex(), 4) << stored;
    EXPECT_EQ(cfg.CMB_WriteMode->currentIndex(), 4) << stored;
    EXPECT_EQ(cfg.SelectedReadMode, 4) << stored;
    EXPECT_EQ(cfg.SelectedWriteMode, 4) << stored;
  }
}

TEST(TCfg, EveryValueRoundTripsThroughOk) {
  ScopedSettingsFolder settings;
  {
    // This dialog lives in its own block so that it is gone before the second one is built. What
    // the second one shows can then come from the store alone.
    TCfg cfg(nullptr);
    cfg.show();
    // The values go in after show(), which reloads the stored ones and would overwrite them.
    cfg.PutControlValues(OtherValues());
    cfg.BTN_Ok->click();
    EXPECT_EQ(cfg.result(), QDialog::Accepted);
    // Read while the dialog still exists. Its destructor saves too, so a check after the block
    // could not tell whether OK had stored anything.
    EXPECT_EQ(StoredConfig(), OtherValues());
    EXPECT_EQ(cfg.SelectedCodePage, CodePages().GetItem(3)->CodePage) << "taken on OK";
  }
  TCfg again(nullptr);
  EXPECT_EQ(again.ControlValues(), OtherValues());
}

TEST(TCfg, TheHiddenTimeIsNormalisedWhenLeftAndOnOk) {
  ScopedSettingsFolder settings;
  TCfg cfg(nullptr);
  // Text without a number, zero and negatives become 20, and leading zeros go. 9999999999 does not
  // fit a 32-bit integer, whose limit is 2147483647, and becomes 20, whereas 1234567890 fits and
  // stays.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("abc"), QStringLiteral("20")},   {QStringLiteral("0"), QStringLiteral("20")},
      {QStringLiteral("-5"), QStringLiteral("20")},    {QStringLiteral("0012"), QStringLiteral("12")},
      {QStringLiteral("9999999999"), QStringLiteral("20")}, {QStringLiteral("1234567890"), QStringLiteral("1234567890")},
  };
  for (const auto& [typed, shown] : cases) {
    cfg.TXT_Hidden->setText(typed);
    // setText does not emit editingFinished, so the signal is sent by hand to stand for leaving
    // the field.
    emit cfg.TXT_Hidden->editingFinished();
    EXPECT_EQ(cfg.TXT_Hidden->text(), shown) << typed.toStdString();
  }
  cfg.TXT_Hidden->setText(QStringLiteral("-5"));
  cfg.TXT_M3UMask->setText(QStringLiteral("   "));
  cfg.TXT_NewCueMask->clear();
  cfg.show();
  QTest::keyClick(cfg.TXT_Hidden, Qt::Key_Return);  // Enter confirms through OK
  EXPECT_EQ(cfg.result(), QDialog::Accepted);
  const ConfigValues stored = StoredConfig();
  EXPECT_EQ(stored.HiddenTime, u"20");
  EXPECT_EQ(stored.M3UMaskValue, u"[%A] %T");
  EXPECT_EQ(stored.NewCueMaskValue, u"[%A] %T");
}

TEST(TCfg, ALeftMaskIsRestoredWhenEmpty) {
  ScopedSettingsFolder settings;
  TCfg cfg(nullptr);
  // Blanks and tabs alone count as empty and bring the default mask back.
  cfg.TXT_M3UMask->setText(QStringLiteral(" \t "));
  emit cfg.TXT_M3UMask->editingFinished();
  EXPECT_EQ(cfg.TXT_M3UMask->text(), QStringLiteral("[%A] %T"));
  // A mask with content keeps its outer spaces here. The mask editor behaves differently, as it
  // trims on OK.
  cfg.TXT_NewCueMask->setText(QStringLiteral(" %T "));
  emit cfg.TXT_NewCueMask->editingFinished();
  EXPECT_EQ(cfg.TXT_NewCueMask->text(), QStringLiteral(" %T "));
}

TEST(TCfg, DefaultThenCancelRestoresTheStoredValuesAndDefaultThenOkStoresTheDefaults) {
  ScopedSettingsFolder settings;
  StoreConfig([](TMyRegistry& store) { WriteConfigValues(store, OtherValues()); });
  TCfg cfg(nullptr);
  cfg.show();
  // Default changes the controls and the values in effect at once but leaves the store alone,
  // which is what lets Cancel bring the old values back.
  cfg.BTN_Default->click();
  EXPECT_TRUE(cfg.isVisible()) << "Default keeps the dialog open";
  EXPECT_EQ(cfg.ControlValues(), ConfigValues());
  EXPECT_EQ(cfg.SelectedCodePage, SystemAnsiCodePage());
  EXPECT_EQ(StoredConfig(), OtherValues()) << "nothing is saved until OK";
  cfg.BTN_Cancel->click();
  EXPECT_EQ(cfg.result(), QDialog::Rejected);
  EXPECT_EQ(cfg.ControlValues(), OtherValues());
  // Cancel has to restore the value in effect as well as the list. Here that is mode 1 from
  // OtherValues.
  EXPECT_EQ(cfg.SelectedReadMode, 1);

  // Showing the dialog loads OtherValues again, so Default has to be clicked a second time before
  // OK.
  cfg.show();
  cfg.BTN_Default->click();
  cfg.BTN_Ok->click();
  // The store held OtherValues until now, so finding the defaults proves that OK wrote them.
  EXPECT_EQ(StoredConfig(), ConfigValues());
}

TEST(TCfg, EscapeAndTheTitleBarCountAsCancel) {
  ScopedSettingsFolder settings;
  TCfg cfg(nullptr);
  cfg.show();
  cfg.CHK_Cent->setChecked(true);
  cfg.CMB_ReadMode->setCurrentIndex(1);
  EXPECT_EQ(cfg.SelectedReadMode, 1) << "a selection takes effect at once";
  QTest::keyClick(&cfg, Qt::Key_Escape);
  EXPECT_FALSE(cfg.CHK_Cent->isChecked());
  // Undoing the selection must also reset the mode in effect, from 1 back to the fallback 4.
  EXPECT_EQ(cfg.SelectedReadMode, 4);

  cfg.show();
  cfg.CHK_Cent->setChecked(true);
  // close() takes the path of the window's close button, which is separate from the Escape key but
  // must discard the change in the same way.
  cfg.close();
  EXPECT_FALSE(cfg.isVisible());
  EXPECT_FALSE(cfg.CHK_Cent->isChecked());
  // Read before the destructor runs, since that saves whatever the controls hold by then.
  EXPECT_FALSE(StoredConfig().ShowCents);
}

TEST(TCfg, EachShowingReloadsTheStoredValues) {
  ScopedSettingsFolder settings;
  TCfg cfg(nullptr);
  // Written behind the back of a dialog that has already loaded its values, so the box stays stale
  // until show() reads the store again.
  StoreConfig([](TMyRegistry& store) { store.TryWriteBool(u"ShowCents", true); });
  EXPECT_FALSE(cfg.CHK_Cent->isChecked());
  // Moved off the first page so that the return to page 0 on showing can be seen.
  cfg.Page->setCurrentIndex(3);
  cfg.show();
  EXPECT_TRUE(cfg.CHK_Cent->isChecked());
  EXPECT_EQ(cfg.Page->currentIndex(), 0) << "the first page";
}

TEST(TCfg, EnableRulesFollowTheBoxes) {
  ScopedSettingsFolder settings;
  TCfg cfg(nullptr);
  // The mask box is checked first, so that CHK_M3U is the one reason for the disabled controls
  // below.
  cfg.CHK_M3UMask->setChecked(true);
  cfg.CHK_M3U->setChecked(false);
  EXPECT_FALSE(cfg.CHK_M3UMask->isEnabled());
  EXPECT_FALSE(cfg.TXT_M3UMask->isEnabled());
  EXPECT_FALSE(cfg.BTN_M3UMask->isEnabled());
  cfg.CHK_M3U->setChecked(true);
  // The mask field needs both boxes. The mask box kept its check while it was disabled, so
  // checking CHK_M3U is enough to enable the field again.
  EXPECT_TRUE(cfg.TXT_M3UMask->isEnabled());
  cfg.CHK_M3UMask->setChecked(false);
  EXPECT_TRUE(cfg.CHK_M3UMask->isEnabled());
  EXPECT_FALSE(cfg.TXT_M3UMask->isEnabled());

  cfg.CHK_NewCue->setChecked(false);
  EXPECT_FALSE(cfg.CHK_NewCueMask->isEnabled());
  EXPECT_FALSE(cfg.BTN_NewCueMask->isEnabled());

  cfg.RAD_DirPath->setChecked(true);
  EXPECT_TRUE(cfg.TXT_DirPath->isEnabled());
  EXPECT_TRUE(cfg.BTN_DirPath->isEnabled());
  EXPECT_TRUE(cfg.CHK_DirPathAsk->isEnabled());
  cfg.RAD_DirNone->setChecked(true);
  EXPECT_FALSE(cfg.RAD_DirPath->isChecked());
  EXPECT_FALSE(cfg.CHK_DirPathAsk->isEnabled());
}

TEST(TCfg, StoredFolderFlagsSelectTheLastSetRadioOrNone) {
  struct Case {
    bool none, last, path;
    // A pointer to the member that should end up checked, or nullptr when none should. It lets the
    // loop below compare each radio button with the expectation without naming it.
    QRadioButton* TCfg::*selected;
  } cases[] = {
      {true, false, true, &TCfg::RAD_DirPath},
      {true, true, false, &TCfg::RAD_DirLast},
      {false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    ScopedSettingsFolder settings;
    StoreConfig([&](TMyRegistry& store) {
      // All three flags are written, because DirLast is selected by default and a missing value
      // could bring that default into the case. With none and path set, path wins; with none and
      // last set, last wins.
      store.TryWriteBool(u"DirNone", c.none);
      store.TryWriteBool(u"DirLast", c.last);
      store.TryWriteBool(u"DirPath", c.path);
    });
    TCfg cfg(nullptr);
    for (QRadioButton* TCfg::*radio : {&TCfg::RAD_DirNone, &TCfg::RAD_DirLast, &TCfg::RAD_DirPath})
      EXPECT_EQ((cfg.*radio)->isChecked(), radio == c.selected) << (cfg.*radio)->objectName().toStdString();
  }
}

TEST(TCfg, TheSnapshotCarriesWhatTheTasksRead) {
  ScopedSettingsFolder settings;
  TCfg cfg(nullptr);
  cfg.PutControlValues(OtherValues());
  cfg.TXT_M3UMask->clear();
  cfg.TXT_Hidden->setText(QStringLiteral("0042"));
  // No field was left and OK was not clicked, so the cleared mask and "0042" still stand as typed.
  // After this call the snapshot must carry the default mask and the number 42.
  cfg.RefreshConfigControls();
  const ConfigSnapshot snapshot = cfg.Snapshot();
  EXPECT_TRUE(snapshot.Detect);
  EXPECT_EQ(snapshot.HiddenSeconds, 42);
  EXPECT_EQ(snapshot.Values.M3UMaskValue, u"[%A] %T");
  EXPECT_EQ(snapshot.Values.NewCueMaskValue, u"%T");
  EXPECT_EQ(snapshot.Values.DirPathValue, u"/music/out/");
  EXPECT_TRUE(snapshot.Values.DirNone);
  EXPECT_FALSE(snapshot.Values.TagID3v2);
  // The snapshot carries the resolved encoding and code page number instead of list positions, so
  // its reader needs neither list.
  EXPECT_EQ(snapshot.NewCueEncoding, TE_Utf32BE);
  EXPECT_EQ(snapshot.ReadMode, 1);
  EXPECT_EQ(snapshot.WriteMode, 2);
  EXPECT_EQ(snapshot.CodePage, CodePages().GetItem(3)->CodePage);
  EXPECT_FALSE(snapshot.Thread.UseThread);
  EXPECT_EQ(snapshot.Thread.ThreadLvl, 0);
}

TEST(TCfg, TheDialogSavesWhenDestroyed) {
  ScopedSettingsFolder settings;
  {
    TCfg cfg(nullptr);
    // The dialog is neither shown nor confirmed. The end of the block destroys it, and that alone
    // must store the change.
    cfg.CHK_Wma->setChecked(false);
  }
  EXPECT_FALSE(StoredConfig().TagWma);
}

TEST(TCfg, FirstRunOfBuildComparesAndStoresTheProgramSize) {
  ScopedSettingsFolder settings;
  // Each call compares the given size with the stored one and then stores it: 123456 is new, then
  // known, and 654321 is new again. -1 counts as a first run and is stored like the others.
  EXPECT_TRUE(TCfg::IsFirstRunOfSize(123456));
  EXPECT_FALSE(TCfg::IsFirstRunOfSize(123456));
  EXPECT_TRUE(TCfg::IsFirstRunOfSize(654321));
  EXPECT_TRUE(TCfg::IsFirstRunOfSize(-1)) << "an unreadable program file";
  EXPECT_EQ(OpenSettingsKey()->ReadIntegerDef(u"FirstTimeAssociation", 0), -1);
  // The stored -1 differs from the real size of the program, so the first call answers true and
  // replaces it with a positive number.
  EXPECT_TRUE(TCfg::IsFirstRunOfBuild());
  EXPECT_FALSE(TCfg::IsFirstRunOfBuild());
  EXPECT_GT(OpenSettingsKey()->ReadIntegerDef(u"FirstTimeAssociation", 0), 0);
}

TEST(TCfg, TheFolderButtonAsksWithTheRadioCaption) {
  ScopedSettingsFolder settings;
  testsupport::FakeFileChooser chooser;
  TCfg cfg(nullptr);
  cfg.RAD_DirPath->setChecked(true);
  cfg.TXT_DirPath->setText(QStringLiteral("/start/"));
  // The answer is queued before the click because the chooser is asked during it. An empty answer
  // stands for a cancelled choice and must leave the field alone.
  chooser.answers.push_back(std::nullopt);
  cfg.BTN_DirPath->click();
  EXPECT_EQ(cfg.TXT_DirPath->text(), QStringLiteral("/start/"));
  chooser.answers.push_back(u"/music/split");
  cfg.BTN_DirPath->click();
  // The chosen folder gains a trailing slash that the answer did not have.
  EXPECT_EQ(cfg.TXT_DirPath->text(), QStringLiteral("/music/split/"));
  ASSERT_EQ(chooser.asked.size(), 2u);
  EXPECT_EQ(chooser.asked[1].title, FromQString(cfg.RAD_DirPath->text()));
  // The cancelled request was recorded too, so index 1 is the second one. It starts from the
  // field's text at that time.
  EXPECT_EQ(chooser.asked[1].start, u"/start/");
}

TEST(TCfg, TheMaskButtonEditsTheDiscMask) {
  ScopedSettingsFolder settings;
  TCfg cfg(nullptr);
  cfg.TXT_NewCueMask->setText(QStringLiteral("%T"));
  testsupport::FakeDialogRunner user;
  // The step is queued before the click, because the editor runs within the click and the step
  // plays the user while it is open.
  user.steps.push_back([&cfg](QDialog& dialog) {
    auto* editor = qobject_cast<TMaskInput*>(&dialog);
    EXPECT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), cfg.CHK_NewCueMask->text());
    EXPECT_EQ(editor->TXT_Name->text(), cfg.CHK_NewCueMask->text());
    EXPECT_FALSE(editor->TXT_Name->isEnabled());
    EXPECT_EQ(editor->TXT_Text->text(), QStringLiteral("%T"));
    editor->TXT_Text->setText(QStringLiteral(" %A - %T "));
    editor->BTN_Ok->click();
    return true;
  });
  cfg.BTN_NewCueMask->click();
  EXPECT_EQ(user.runs, 1);
  // The editor trims its text on OK, so " %A - %T " arrives without the outer spaces.
  EXPECT_EQ(cfg.TXT_NewCueMask->text(), QStringLiteral("%A - %T"));
  cfg.BTN_M3UMask->click();  // no step left: the user cancels
  EXPECT_EQ(cfg.TXT_M3UMask->text(), QStringLiteral("[%A] %T"));
}

TEST(TCfg, RegisterRegistersTheProgramAndReportsTheResult) {
  ScopedSettingsFolder settings;
  testsupport::ScopedTestLanguages languages;
  testsupport::ScopedFakeMessageBoxes boxes;
  TCfg cfg(nullptr);
  {
    testsupport::ScopedXdgFolders xdg;
    // Without this the later check for 0 could pass with nothing registered by the button.
    ASSERT_NE(CheckCueAssociation().State, 0);
    cfg.BTN_Register->click();
    EXPECT_EQ(CheckCueAssociation().State, 0) << "registered for this program";
  }
  {
    testsupport::ScopedXdgFolders xdg;
    // The data folder is replaced by a plain file of the same name, so no folder can be created
    // beneath it and the registration has to fail.
    std::filesystem::remove_all(xdg.DataHome());
    testsupport::WriteText(xdg.DataHome(), "a file where the folder belongs");
    cfg.BTN_Register->click();
  }
  const auto calls = boxes.fake().Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, &cfg);
  EXPECT_EQ(calls[0].type, 64);
  EXPECT_EQ(calls[0].text, u".CUE files association with Korvalin software completed successfully!");
  EXPECT_EQ(calls[1].type, 16) << "a folder that cannot be made";
  EXPECT_EQ(calls[1].text, u".CUE files association with Korvalin software completed with errors.");
}

TEST(TCfg, SettingsThatCannotBeReadLeaveTheDesignedDefaults) {
  ScopedSettingsFolder settings;
  // A folder where the settings file belongs: the store cannot be opened.
  std::filesystem::create_directories(settings.folder() / "Korvalin.conf");
  // Confirms the setup: if the store opened after all, the rest would merely repeat the first-run
  // test.
  ASSERT_EQ(OpenSettingsKey(u"Config"), nullptr);
  TCfg cfg(nullptr);
  EXPECT_EQ(cfg.ControlValues(), ConfigValues());
  EXPECT_EQ(cfg.SelectedReadMode, 4);
  EXPECT_EQ(cfg.SelectedCodePage, SystemAnsiCodePage());
  cfg.show();
  cfg.CHK_Cent->setChecked(true);
  // With a readable store, Cancel would reload and clear the box, as the Escape test shows.
  cfg.BTN_Cancel->click();
  EXPECT_TRUE(cfg.CHK_Cent->isChecked()) << "nothing to load: the controls stay";
}
