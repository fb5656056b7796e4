// Unsaved edits are never lost without a word: Open, Close, Exit and the window's close
// box ask first, and each answer does what it says.
#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>

#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"
#include "platform/MessageBoxService.h"

namespace {

using testsupport::MainWindowFixture;

// The Windows message-box answer for Cancel, queued like the named Yes and No answers.
constexpr int AnswerCancel = 2;
// Compared with the box's whole text, so the wording and the blank line count too.
const std::u16string Question = u"The CUE sheet has been modified.\n\nDo you want to save the changes first?";

class MainWindowUnsavedEdits : public MainWindowFixture {};

// Exit from the notification-area icon's menu, with the window hidden in the tray.
void TrayExit(TMain& window) {
  // Hidden first, so that after Cancel the visibility check proves the window was brought back.
  window.hide();
  auto* icon = window.findChild<QSystemTrayIcon*>();
  // A failed ASSERT leaves only this helper, not the test; the caller then stops at its count of
  // boxes, since no question was asked.
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->contextMenu(), nullptr);
  auto* exit = icon->contextMenu()->findChild<QAction*>(QStringLiteral("TRAY_Exit"));
  ASSERT_NE(exit, nullptr);
  exit->trigger();
}

}  // namespace

TEST_F(MainWindowUnsavedEdits, EachPathAsksAndEachAnswerDoesWhatItSays) {
  struct Path {
    const char* what;
    std::function<void(TMain&)> run;
    // Whether the path went on: the sheet closed, the window closed, the dialog ran.
    std::function<bool(TMain&, int dialogRuns)> wentOn;
  } paths[] = {
      {"Open", [](TMain& w) { w.MENU_File_Open->trigger(); }, [](TMain&, int runs) { return runs == 1; }},
      {"Close", [](TMain& w) { w.MENU_File_Close->trigger(); }, [](TMain& w, int) { return !w.IsLoaded(); }},
      {"Exit", [](TMain& w) { w.MENU_File_Exit->trigger(); }, [](TMain& w, int) { return !w.isVisible(); }},
      {"close box", [](TMain& w) { w.close(); }, [](TMain& w, int) { return !w.isVisible(); }},
      {"the icon's Exit", [](TMain& w) { TrayExit(w); }, [](TMain& w, int) { return !w.isVisible(); }},
  };
  // Saving and going on are separate results: No goes on without writing, Cancel does neither.
  struct Answer {
    const char* what;
    int answer;
    bool saved;
    bool goesOn;
  } answers[] = {{"Yes", MB_ANSWER_YES, true, true}, {"No", MB_ANSWER_NO, false, true}, {"Cancel", AnswerCancel, false, false}};

  for (const Path& path : paths) {
    for (const Answer& answer : answers) {
      const std::string what = std::string(path.what) + ", " + answer.what;
      const auto window = ShownWithSheet();
      // Read before the edit, so a later difference means that the file was written.
      const std::string original = testsupport::ReadText(dir_ / "album.cue");
      window->SwapAllTracks();  // an edit
      ASSERT_TRUE(window->IsModified);
      const size_t before = Boxes().size();
      const int runs = dialogs_.runs;
      // The question is asked and answered inside the path's own call, so the answer must be
      // waiting beforehand.
      boxes().QueueAnswer(answer.answer);
      path.run(*window);
      ASSERT_EQ(Boxes().size(), before + 1) << what;
      EXPECT_EQ(Boxes().back().text, Question) << what;
      // The low four bits of a message-box type hold its set of buttons, and 3 is Yes, No and
      // Cancel; the mask drops the icon and other flags.
      EXPECT_EQ(Boxes().back().type & 0x0F, 3) << what << ": Yes, No and Cancel";
      EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue") != original, answer.saved) << what;
      EXPECT_EQ(path.wentOn(*window, dialogs_.runs - runs), answer.goesOn) << what;
      if (!answer.goesOn) {
        EXPECT_TRUE(window->IsModified) << what << ": the sheet and its edits stay";
        EXPECT_TRUE(window->isVisible()) << what;
        EXPECT_TRUE(window->IsLoaded()) << what;
      }
      // Yes has rewritten the sheet, so the next round gets the original text back. The flag is
      // cleared as well, because Cancel leaves it set.
      WriteFile("album.cue", testsupport::ThreeTrackSheet);
      window->IsModified = false;
    }
  }
}

TEST_F(MainWindowUnsavedEdits, NothingIsAskedWithoutEditsAndAFailedSaveKeepsTheSheet) {
  const auto window = ShownWithSheet();
  window->MENU_File_Close->trigger();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(window->IsLoaded());

  // Close has just emptied the window, so a sheet is opened again to have something to edit.
  OpenThreeTracks(*window);
  window->SwapDiscPerformerTitle();
  // The sheet's file cannot be replaced: the save fails, Save as is offered and cancelled.
  std::filesystem::remove(dir_ / "album.cue");
  // A folder under the sheet's name stands in the way of writing a file there, and unlike a
  // permission this also holds for the superuser.
  std::filesystem::create_directory(dir_ / "album.cue");
  boxes().QueueAnswer(MB_ANSWER_YES);
  window->MENU_File_CloseClick();
  EXPECT_TRUE(window->IsLoaded()) << "edits that could not be saved stay";
  EXPECT_TRUE(window->IsModified);
  std::filesystem::remove(dir_ / "album.cue");
}

TEST_F(MainWindowUnsavedEdits, SwapsMarkTheSheetModified) {
  const auto window = ShownWithSheet();
  const std::function<void()> swaps[] = {[&] { window->POPUPCUE_Swap->trigger(); },
                                         [&] { window->SwapTrackPerformerTitle(1); },
                                         [&] { window->MENU_Edit_SwapAllTrack->trigger(); }};
  for (const auto& swap : swaps) {
    // Flag and caption are reset before each swap, so the asterisk seen afterwards comes from this
    // swap and not from the one before.
    window->IsModified = false;
    window->UpdateCaption();
    swap();
    EXPECT_TRUE(window->IsModified);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
    // Brings the File menu's items up to date before Save is looked at.
    window->MENU_FileClick();
    EXPECT_TRUE(window->MENU_File_Save->isEnabled());
  }
}
