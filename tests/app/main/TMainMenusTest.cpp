// The main window's menus: their tree and shortcuts, the commands that act and the ones
// that stay disabled, the configuration, the log toggle, the font choice, the web
// addresses with the banners, and the mask and gap controls.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/config/FileMasks.h"
#include "app/config/TCfg.h"
#include "app/config/TMaskInput.h"
#include "app/config/TheConfig.h"
#include "app/dialogs/TShowTutorial.h"
#include "app/log/TLogWindow.h"
#include "app/main/TTrackGrid.h"
#include "app/program/DesktopFont.h"
#include "app/program/AppValues.h"
#include "app/program/FormatTime.h"
#include "app/program/QtText.h"
#include "app/settings/TMyRegistry.h"
#include "app/widgets/ClickableLabel.h"
#include "language/TheLanguage.h"
#include "platform/MessageBoxService.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

using testsupport::MainWindowFixture;

// Adds to the main window fixture a recording browser and a way to store web addresses. Tests run
// one after another on the same kinds of queue: a dialog step or a box answer is queued first,
// then the command that consumes it is triggered, and the counts of runs, boxes and opened
// addresses show what happened.
class MainWindowMenus : public MainWindowFixture {
protected:
  // Used before Start(), so that the window finds the value when it sets up its web addresses. The
  // ASSERT ends only this helper, not the calling test, which then goes on without the value.
  static void StoreWeb(std::u16string_view name, std::u16string_view value) {
    const auto store = OpenSettingsKey(u"Web");
    ASSERT_NE(store, nullptr);
    store->TryWriteString(name, value);
  }
  // Keeps the addresses passed to the browser in the order of opening. Setting its result to false
  // plays a desktop on which nothing can be opened.
  testsupport::FakeUrlOpener urls_;
};

// Object names of a menu's entries in order; "-" for a separator.
std::vector<QString> Entries(const QMenu* menu) {
  std::vector<QString> names;
  // Object names do not change with the interface language, so the lists compared here hold for
  // any translation of the menu texts.
  for (const QAction* item : menu->actions()) names.push_back(item->isSeparator() ? QStringLiteral("-") : item->objectName());
  return names;
}

// Gives nullopt when the key cannot be opened, so a missing key cannot pass for a stored -1.
std::optional<int> StoredInteger(std::u16string_view name) {
  const auto store = OpenSettingsKey(u"Main");
  return store ? store->ReadInteger(name) : std::nullopt;
}

}  // namespace

TEST_F(MainWindowMenus, TreeAndShortcuts) {
  const auto window = Start();
  const auto q = [](const char* name) { return QString::fromLatin1(name); };
  // Whole lists are compared, so an added, removed or moved entry or separator fails here and the
  // expected list has to change along with the menu.
  EXPECT_EQ(Entries(window->MENU_File), (std::vector<QString>{q("MENU_File_Open"), q("MENU_File_Save"),
                                                              q("MENU_File_SaveAs"), q("MENU_File_Close"), q("-"),
                                                              q("MENU_File_Conf"), q("-"), q("MENU_File_Exit")}));
  EXPECT_EQ(Entries(window->MENU_View),
            (std::vector<QString>{q("MENU_View_Font"), q("MENU_View_FontDef"), q("-"), q("MENU_View_Log")}));
  EXPECT_EQ(Entries(window->MENU_Tool), (std::vector<QString>{q("MENU_Tool_Info"), q("MENU_Tool_Genres")}));
  EXPECT_EQ(Entries(window->MENU_Help),
            (std::vector<QString>{q("MENU_Help_Online"), q("MENU_Help_Tutorial"), q("-"), q("MENU_Help_Updates"),
                                  q("MENU_Help_Donation"), q("MENU_Help_Homepage"), q("MENU_Help_About")}));
  const std::pair<QAction*, QKeySequence> shortcuts[] = {
      {window->MENU_File_Open, QKeySequence(Qt::CTRL | Qt::Key_F12)},
      {window->MENU_File_Save, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {window->MENU_File_Conf, QKeySequence(Qt::Key_F6)},
      {window->MENU_File_Exit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {window->MENU_Edit_SelAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
      {window->MENU_Edit_SelInvert, QKeySequence(Qt::CTRL | Qt::Key_I)},
      {window->MENU_View_Log, QKeySequence(Qt::CTRL | Qt::Key_L)},
      {window->MENU_Lang_Refresh, QKeySequence(Qt::Key_F5)},
      {window->MENU_Help_Online, QKeySequence(Qt::Key_F1)},
  };
  for (const auto& [item, keys] : shortcuts) EXPECT_EQ(item->shortcut(), keys) << item->objectName().toStdString();
  // A sample of the items that must stay without a key, so that a shortcut given to one of them by
  // mistake is noticed.
  for (QAction* item : {window->MENU_File_SaveAs, window->MENU_File_Close, window->MENU_View_Font,
                        window->MENU_Help_Updates, window->MENU_Help_About})
    EXPECT_TRUE(item->shortcut().isEmpty()) << item->objectName().toStdString();
}

// The cases form one sequence on one window, not independent checks: dialog runs and opened
// addresses add up from case to case. An item that opens a dialog, put in the middle of the table,
// shifts the expected number of each later dialog case by one.
TEST_F(MainWindowMenus, EveryItemActsOrIsDisabled) {
  const auto window = ShownWithSheet();
  window->RefreshActionStates();
  // No default address for another party's page: the item is hidden and disabled.
  EXPECT_FALSE(window->MENU_Help_Donation->isVisible());
  EXPECT_FALSE(window->MENU_Help_Donation->isEnabled());

  struct Case {
    QAction* item;
    // Asked after the trigger. The lambdas capture by reference, so they read the window and the
    // fakes as they are then, not as they were when the table was built.
    std::function<bool()> acted;
  };
  // The update item needs a host before it can be tried, and a loopback address keeps the request
  // on this machine. Changing Web alone is not enough: ApplyWebAddresses carries the new values
  // over to the menu items.
  window->Web.UpdateHost = u"127.0.0.1:9";
  window->ApplyWebAddresses();
  // Baseline for the table: the configuration must make it runs + 1, the font dialog runs + 2, and
  // so on to runs + 5 for the last case.
  const int runs = dialogs_.runs;
  const Case cases[] = {
      {window->MENU_File_Conf, [&] { return dialogs_.runs == runs + 1; }},
      {window->MENU_View_Font, [&] { return dialogs_.runs == runs + 2; }},
      {window->MENU_View_Log, [&] { return window->LogWindow->isVisible(); }},
      {window->MENU_Help_Online, [&] { return urls_.opened.size() == 1; }},
      {window->MENU_Help_Homepage, [&] { return urls_.opened.size() == 2; }},
      {window->MENU_Help_Tutorial, [&] { return window->findChild<TShowTutorial*>() != nullptr; }},
      {window->MENU_Help_Updates, [&] { return window->UpdateRunning; }},
      {window->MENU_Tool_Genres, [&] { return dialogs_.runs == runs + 3; }},
      {window->MENU_Help_About, [&] { return dialogs_.runs == runs + 4; }},
      {window->MENU_Tool_Info, [&] { return dialogs_.runs == runs + 5; }},
  };
  for (const Case& c : cases) {
    // Repeated for each case because the command before may have changed what is enabled, as a
    // running update check can.
    window->RefreshActionStates();
    // Qt ignores a trigger on a disabled action, so without this check a disabled item would look
    // like one whose command does nothing.
    ASSERT_TRUE(c.item->isEnabled()) << c.item->objectName().toStdString();
    c.item->trigger();
    EXPECT_TRUE(c.acted()) << c.item->objectName().toStdString();
  }
  // The loop started an update check and did not wait for it. It is ended here by hand, without a
  // result.
  window->FinishUpdateCheck(std::nullopt);
  EXPECT_EQ(urls_.opened[0].toString(), QStringLiteral("https://korvalin.example.org/help/"));
  EXPECT_EQ(urls_.opened[1].toString(), QStringLiteral("https://korvalin.example.org/"));

  // Without a browser F1 says so and shows the address.
  urls_.result = false;
  // Boxes are counted from here, so one shown by an earlier case does not disturb the check.
  const size_t before = Boxes().size();
  window->MENU_Help_Online->trigger();
  ASSERT_EQ(Boxes().size(), before + 1);
  EXPECT_NE(Boxes().back().text.find(u"https://korvalin.example.org/help/"), std::u16string::npos);
}

TEST_F(MainWindowMenus, ConfigurationRewritesTheLengthsWhenShowCentsChanged) {
  const auto window = ShownWithSheet();
  // Tracks count from 0, so this is the second one; column 4 of the grid holds its length.
  const double length = static_cast<double>(window->SheetParser.GetTrackLength(1));
  const bool cents = Cfg->CHK_Cent->isChecked();
  ASSERT_EQ(window->Grid->item(1, 4)->text(), ToQString(FormatTime(cents, false, length)));
  // Builds the step that plays the user in the configuration dialog: it flips the cents box from
  // whatever state it has, then leaves by OK or Cancel. The returned bool tells the dialog runner
  // which of the two it was. The flag is captured by value because the step runs after this call
  // has returned.
  const auto toggle = [](bool confirm) {
    return [confirm](QDialog& dialog) {
      auto& config = static_cast<TCfg&>(dialog);
      config.CHK_Cent->setChecked(!config.CHK_Cent->isChecked());
      if (!confirm) {
        config.BTN_Cancel->click();
        return false;
      }
      config.BTN_Ok->click();
      return true;
    };
  };
  // The step is queued before the key press, since the dialog runs inside the command.
  dialogs_.steps.push_back(toggle(false));
  QTest::keyClick(window.get(), Qt::Key_F6);
  ASSERT_EQ(dialogs_.runs, 1) << "F6 opens the configuration";
  EXPECT_EQ(Cfg->CHK_Cent->isChecked(), cents) << "Cancel reloads the stored configuration";
  EXPECT_EQ(window->Grid->item(1, 4)->text(), ToQString(FormatTime(cents, false, length)));

  dialogs_.steps.push_back(toggle(true));
  window->MENU_File_Conf->trigger();
  ASSERT_EQ(dialogs_.runs, 2);
  EXPECT_EQ(Cfg->CHK_Cent->isChecked(), !cents);
  // Each row must be rewritten, not just the current one.
  for (int track = 0; track < 3; ++track) {
    EXPECT_EQ(window->Grid->item(track, 4)->text(),
              ToQString(FormatTime(!cents, false, static_cast<double>(window->SheetParser.GetTrackLength(track)))));
  }
  // Guards the loop above: if both formats gave the same text for this length, it would pass even
  // with the grid left untouched.
  EXPECT_NE(window->Grid->item(1, 4)->text(), ToQString(FormatTime(cents, false, length)));
}

TEST_F(MainWindowMenus, LogToggleAndItsCheckMark) {
  const auto window = Start();
  window->show();
  // The key press below is sent to a window that must really be on the screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(window->LogWindow->isVisible());
  // Called by hand to bring the check mark into line with the log window before it is read.
  window->MENU_ViewClick();
  EXPECT_TRUE(window->MENU_View_Log->isChecked());
  window->LogWindow->close();  // the window's own close box
  window->MENU_ViewClick();
  EXPECT_FALSE(window->MENU_View_Log->isChecked()) << "the mark follows the window";
  // From here on MENU_ViewClick is not called: the command itself has to keep the mark right, both
  // when it shows the window and when it hides it.
  window->MENU_View_Log->trigger();
  EXPECT_TRUE(window->LogWindow->isVisible());
  EXPECT_TRUE(window->MENU_View_Log->isChecked());
  window->MENU_View_Log->trigger();
  EXPECT_FALSE(window->LogWindow->isVisible());
  EXPECT_FALSE(window->MENU_View_Log->isChecked());
}

TEST_F(MainWindowMenus, ChosenFontSizesAreClampedAndTheDefaultFontIsNotStored) {
  const auto window = Start();
  const std::u16string defaultName = DesktopUiFont().Name;
  const int defaultSize = DesktopUiFont().Size;
  // The dialog is given the family already in use, so only the size differs between the cases.
  const QString family = window->font().family();
  struct Case {
    int chosen;
    // 30 comes down to 16, 4 goes up to 8, and 12 lies between and stays. 12 is last on purpose of
    // the checks below, which expect it as the saved size.
    int applied;
  } cases[] = {{30, 16}, {4, 8}, {12, 12}};
  for (const Case& c : cases) {
    // Capturing the case by reference works because the step runs within the trigger of the same
    // pass.
    dialogs_.steps.push_back([&](QDialog& dialog) {
      auto& fonts = static_cast<QFontDialog&>(dialog);
      EXPECT_EQ(fonts.objectName(), QStringLiteral("DLG_Font"));
      fonts.setCurrentFont(QFont(family, c.chosen));
      fonts.accept();
      return true;
    });
    window->MENU_View_Font->trigger();
    // The size is held in three places that must agree: the program-wide value, the main window's
    // font and the log window's font.
    EXPECT_EQ(UIFontSize, c.applied) << c.chosen;
    EXPECT_EQ(window->font().pointSize(), c.applied) << c.chosen;
    EXPECT_EQ(window->LogWindow->font().pointSize(), c.applied) << "the log window follows";
  }
  EXPECT_EQ(window->SavedFontSize, 12);
  // A step returning false stands for a cancelled dialog.
  dialogs_.steps.push_back([](QDialog&) { return false; });
  window->MENU_View_Font->trigger();
  EXPECT_EQ(window->SavedFontSize, 12) << "Cancel keeps the font";

  window->MENU_View_FontDef->trigger();
  // An empty name with size -1 means that no font was chosen. The font in use is still a real one,
  // the desktop's, as the checks below show.
  EXPECT_TRUE(window->SavedFontName.empty());
  EXPECT_EQ(window->SavedFontSize, -1);
  // Default font is the desktop's, not the face the language file names.
  EXPECT_EQ(UIFontName, defaultName);
  EXPECT_EQ(window->font().family(), ToQString(defaultName));
  EXPECT_EQ(window->font().pointSize(), defaultSize);
  // The language's default named in another case is the default too.
  QString upper = ToQString(defaultName).toUpper();
  // Names are compared without regard to case, so the capitals do not turn the default into a
  // chosen font and saving writes -1 instead of the size.
  window->ApplyFont(FromQString(upper), defaultSize);
  EXPECT_TRUE(window->SavedFontName.empty());
  window->SaveMainSettings();
  EXPECT_EQ(StoredInteger(u"Font_Size"), -1) << "no font stored";
  // The size is still the default one: a different face alone is enough for the font to count as
  // chosen.
  window->ApplyFont(u"Some Other Face", defaultSize);
  EXPECT_EQ(window->SavedFontName, u"Some Other Face");
}

TEST_F(MainWindowMenus, WebAddressesComeFromTheSettingsAndEmptyOnesHideTheirItems) {
  StoreWeb(u"Sponsor", u"https://sponsor.example.net/");
  StoreWeb(u"Partner", u"http://partner.example.net/page");
  StoreWeb(u"OnlineHelp", u"");
  StoreWeb(u"HomePage", u"file:///etc/passwd");  // not a web page: never opened
  StoreWeb(u"Donation", u"https://pay.example.net/?item=Korvalin");
  const auto window = Start();
  window->RefreshActionStates();
  EXPECT_FALSE(window->MENU_Help_Online->isVisible());
  EXPECT_FALSE(window->MENU_Help_Homepage->isVisible());
  EXPECT_TRUE(window->MENU_Help_Donation->isEnabled());
  window->MENU_Help_Donation->trigger();
  ASSERT_EQ(urls_.opened.size(), 1u);
  EXPECT_EQ(urls_.opened[0].toString(), QStringLiteral("https://pay.example.net/?item=Korvalin"));

  // The two banners take turns every 7500 ms.
  EXPECT_TRUE(window->Banner_Rotation->isActive());
  EXPECT_EQ(window->Banner_Rotation->interval(), 7500);
  // Which banner comes first is read, not assumed. isVisibleTo is used because the window is not
  // shown here, and isVisible would be false for both.
  const bool sponsorFirst = window->Sponsor->isVisibleTo(window->PAN_Cue);
  EXPECT_NE(sponsorFirst, window->SitePailwood->isVisibleTo(window->PAN_Cue)) << "exactly one shows";
  // The timer's handler is called directly instead of waiting out the interval. One call swaps the
  // banners, a second brings back the first state.
  window->Banner_RotationTimer();
  EXPECT_EQ(window->Sponsor->isVisibleTo(window->PAN_Cue), !sponsorFirst);
  EXPECT_EQ(window->SitePailwood->isVisibleTo(window->PAN_Cue), sponsorFirst);
  window->Banner_RotationTimer();
  EXPECT_EQ(window->Sponsor->isVisibleTo(window->PAN_Cue), sponsorFirst);
  // Both handlers are called although one banner is hidden at this moment. The donation page was
  // opened[0], so these two become opened[1] and opened[2].
  window->SponsorClick();
  window->SitePailwoodClick();
  ASSERT_EQ(urls_.opened.size(), 3u);
  EXPECT_EQ(urls_.opened[1].toString(), QStringLiteral("https://sponsor.example.net/"));
  EXPECT_EQ(urls_.opened[2].toString(), QStringLiteral("http://partner.example.net/page"));

  // One banner without a page: the other stays, and the rotation stops.
  window->Web.Sponsor.clear();
  window->ApplyWebAddresses();
  EXPECT_FALSE(window->Banner_Rotation->isActive());
  // A tick arriving after the stop must not swap in the banner that has no page.
  window->Banner_RotationTimer();
  EXPECT_FALSE(window->Sponsor->isVisibleTo(window->PAN_Cue));
  EXPECT_TRUE(window->SitePailwood->isVisibleTo(window->PAN_Cue));
}

TEST_F(MainWindowMenus, DefaultsShowNoBannerOfAnotherParty) {
  const auto window = Start();
  // Puts the built-in values in place of the fixture's, including the update host, which is why
  // the update item is expected to be visible below.
  window->Web = WebSettings{};  // the fixture keeps the update host empty
  window->ApplyWebAddresses();
  EXPECT_FALSE(window->Sponsor->isVisibleTo(window->PAN_Cue));
  EXPECT_FALSE(window->SitePailwood->isVisibleTo(window->PAN_Cue));
  EXPECT_FALSE(window->Banner_Rotation->isActive());
  EXPECT_TRUE(window->MENU_Help_Online->isVisible());
  EXPECT_TRUE(window->MENU_Help_Updates->isVisible());
}

TEST_F(MainWindowMenus, MaskButtonsAddDeleteAndModifyThroughTheMaskStore) {
  const auto window = Start();
  ASSERT_EQ(window->CMB_Mask->count(), 1);
  EXPECT_TRUE(window->BTN_AddMask->isEnabled());
  EXPECT_TRUE(window->BTN_ModMask->isEnabled());
  EXPECT_FALSE(window->BTN_DelMask->isEnabled()) << "the only mask cannot be deleted";
  EXPECT_TRUE(window->BTN_DelMask->toolTip().isEmpty()) << "a disabled button shows no hint";
  EXPECT_FALSE(window->BTN_AddMask->toolTip().isEmpty());

  // Builds the step that fills in the mask editor and confirms it. Only the pointers are captured,
  // so the arguments must outlive the step, as string literals do.
  const auto edit = [](const char* name, const char* text) {
    return [name, text](QDialog& dialog) {
      auto& editor = static_cast<TMaskInput&>(dialog);
      editor.TXT_Name->setText(QString::fromUtf8(name));
      editor.TXT_Text->setText(QString::fromUtf8(text));
      editor.BTN_Ok->click();
      return true;
    };
  };
  dialogs_.steps.push_back(edit("Numbers", "%n"));
  // The first mask is added by a real click and the second by calling the handler, so the button's
  // connection is covered as well.
  QTest::mouseClick(window->BTN_AddMask, Qt::LeftButton);
  dialogs_.steps.push_back(edit("Titles", "%t"));
  window->BTN_AddMaskClick();
  ASSERT_EQ(window->CMB_Mask->count(), 3);
  EXPECT_EQ(window->CMB_Mask->currentIndex(), 2) << "the new mask is selected";
  EXPECT_EQ(window->CMB_Mask->currentText(), QStringLiteral("Titles: %t"));
  EXPECT_TRUE(window->BTN_DelMask->isEnabled());
  EXPECT_FALSE(window->BTN_DelMask->toolTip().isEmpty());

  // Index 1 is "Numbers". Modifying replaces it in place: position and selection stay, only the
  // text changes.
  window->CMB_Mask->setCurrentIndex(1);
  dialogs_.steps.push_back(edit("Numbered", "%n - %t"));
  window->BTN_ModMaskClick();
  EXPECT_EQ(window->CMB_Mask->currentIndex(), 1);
  EXPECT_EQ(window->CMB_Mask->currentText(), QStringLiteral("Numbered: %n - %t"));
  dialogs_.steps.push_back([](QDialog&) { return false; });
  window->BTN_ModMaskClick();
  EXPECT_EQ(window->CMB_Mask->currentText(), QStringLiteral("Numbered: %n - %t")) << "Cancel changes nothing";

  // Deleting asks first, so the answer has to be queued before the handler is called.
  boxes().QueueAnswer(MB_ANSWER_NO);
  window->BTN_DelMaskClick();
  EXPECT_EQ(window->CMB_Mask->count(), 3) << "No keeps the mask";
  boxes().QueueAnswer(MB_ANSWER_YES);
  window->BTN_DelMaskClick();
  ASSERT_EQ(window->CMB_Mask->count(), 2);
  // Deleting index 1 of three selects index 0, and "Titles" moves up from 2 to 1.
  EXPECT_EQ(window->CMB_Mask->currentIndex(), 0) << "the mask before the deleted one";
  EXPECT_EQ(window->CMB_Mask->itemText(1), QStringLiteral("Titles: %t"));
  // Deleting the first entry has none before it to select, so the selection stays at 0 instead of
  // falling to -1.
  window->CMB_Mask->setCurrentIndex(0);
  boxes().QueueAnswer(MB_ANSWER_YES);
  window->BTN_DelMaskClick();
  ASSERT_EQ(window->CMB_Mask->count(), 1);
  EXPECT_EQ(window->CMB_Mask->currentIndex(), 0) << "0 at least";
  EXPECT_FALSE(window->BTN_DelMask->isEnabled());
  // No answer is queued for the next call: an unchanged number of boxes proves that the question
  // was not asked.
  const size_t asked = Boxes().size();
  window->BTN_DelMaskClick();
  EXPECT_EQ(Boxes().size(), asked) << "the last mask is not even offered";
  // The mask store itself must agree with the combo box, not just the list on the screen.
  EXPECT_EQ(FileMasks.Count(), 1);
}

TEST_F(MainWindowMenus, FileMaskAndAddGapsEnableTheirControlsAtOnce) {
  const auto window = ShownWithSheet();
  QTest::mouseClick(window->CHK_FileMask, Qt::LeftButton);
  ASSERT_FALSE(window->CHK_FileMask->isChecked());
  // Switching the file mask off disables the delete button too, whatever the number of masks.
  for (QWidget* control : std::initializer_list<QWidget*>{window->CMB_Mask, window->CHK_Underscore,
                                                          window->BTN_AddMask, window->BTN_ModMask, window->BTN_DelMask})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  QTest::mouseClick(window->CHK_FileMask, Qt::LeftButton);
  EXPECT_TRUE(window->CMB_Mask->isEnabled());
  EXPECT_TRUE(window->BTN_AddMask->isEnabled());

  ASSERT_TRUE(window->CHK_AddGaps->isEnabled());
  // setChecked does not send Qt's clicked signal, so the handler is called by hand. The mouse
  // clicks below do both by themselves.
  window->CHK_AddGaps->setChecked(false);
  window->CHK_AddGapsClick();
  EXPECT_FALSE(window->CHK_InvertGaps->isEnabled());
  QTest::mouseClick(window->CHK_AddGaps, Qt::LeftButton);
  EXPECT_TRUE(window->CHK_AddGaps->isChecked());
  EXPECT_TRUE(window->CHK_InvertGaps->isEnabled()) << "at once, not at the next opening";
  QTest::mouseClick(window->CHK_AddGaps, Qt::LeftButton);
  EXPECT_FALSE(window->CHK_InvertGaps->isEnabled());
}
