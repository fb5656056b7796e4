// The log window: counts and captions, sorting by each column both ways, the full
// message and the log action, the clipboard, saving and opening log files through the
// text-file dialogs, clearing, and its texts from the language.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>

#include "app/log/TLogWindow.h"
#include "app/program/QtText.h"
#include "app/texts/ReadingOrder.h"
#include "app/log/TLogWindowTexts.h"
#include "language/LanguageFileMarker.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/fakes/FakeDialogRunner.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/common/TestSupport.h"

namespace {

using namespace Qt::StringLiterals;
using testsupport::FakeDialogRunner;

// The fields are in the order level, value, text, so that tables read like the saved log lines. A
// value of -1 stands for an entry without a line number.
struct Entry {
  int level;
  int value;
  const char16_t* text;
};

TextLineLog MakeLog(std::initializer_list<Entry> entries) {
  TextLineLog log;
  // The cast lets a test pass numbers that are no known level, such as 7 or 9, to see how the
  // window treats them.
  for (const Entry& entry : entries) log.AddMessage(entry.text, static_cast<LogLevel>(entry.level), entry.value);
  return log;
}

QStringList ColumnTexts(const TLogWindow& window, int column) {
  QStringList texts;
  // Rows are read from top to bottom as shown, so the result reflects the current sort order and
  // not the order in which entries were added.
  for (int i = 0; i < window.Log->topLevelItemCount(); ++i) texts << window.Log->topLevelItem(i)->text(column);
  return texts;
}

QStringList Captions(const TLogWindow& window) {
  QStringList captions;
  // The captions include the arrow of the sorted column, which makes both the sort column and its
  // direction visible to the tests.
  for (int column = 0; column < 3; ++column) captions << window.Log->headerItem()->text(column);
  return captions;
}

void Select(TLogWindow& window, const QString& description) {
  const QList<QTreeWidgetItem*> found = window.Log->findItems(description, Qt::MatchExactly, TLogWindow::DescriptionColumn);
  // Exactly one match is required, so a description used with this helper must be unique in its
  // log. A failure leaves only this helper, and the test goes on with the old selection.
  ASSERT_EQ(found.size(), 1) << description.toStdString();
  window.Log->setCurrentItem(found.first());
}

// A dialog step that picks a file, as the user would, and confirms.
FakeDialogRunner::Step ChooseFile(const std::u16string& path) {
  // The path is captured by copy because the step runs later, when the dialog opens, and the
  // argument may be a temporary that is gone by then.
  return [path](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(ToQString(path));
    return true;
  };
}

TEST(LogWindowTest, CountsAndCaptionsOfAMixedLog) {
  TLogWindow window;
  // One error, no warning, one information and one entry of unknown level 7, which belongs in the
  // "Other" count. The entries are given in descending line order so that the sorting has
  // something to do.
  const TextLineLog log = MakeLog({{3, 12, u"broken"}, {1, 4, u"note"}, {7, -1, u"odd level"}});
  window.ShowLog(&log);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.PanelText(0), u" Errors: 1"_s);
  EXPECT_EQ(window.PanelText(1), u" Warnings: 0"_s);
  EXPECT_EQ(window.PanelText(2), u" Informations: 1"_s);
  EXPECT_EQ(window.PanelText(3), u" Other: 1"_s);
  // Sorted by line at first: "(none)" counts as 0 and comes before line 4.
  EXPECT_EQ(ColumnTexts(window, 1), (QStringList{u"odd level"_s, u"note"_s, u"broken"_s}));
  EXPECT_EQ(ColumnTexts(window, 0), (QStringList{u"(none)"_s, u"Information"_s, u"Error"_s}));
  EXPECT_EQ(ColumnTexts(window, 2), (QStringList{u"(none)"_s, u"4"_s, u"12"_s}));
  EXPECT_EQ(Captions(window), (QStringList{u"Severity"_s, u"Description"_s, u"Line \u25B2"_s}));
  const QTreeWidgetItem* odd = window.Log->topLevelItem(0);
  EXPECT_EQ(odd->data(0, Qt::UserRole).toInt(), 0);  // the image of level 0
  EXPECT_EQ(window.windowTitle(), u"Log Window"_s);

  // Without a new log the entries stay; the window shows again.
  window.hide();
  window.ShowLog(nullptr);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Log->topLevelItemCount(), 3);
  EXPECT_EQ(window.PanelText(0), u" Errors: 1"_s);
}

TEST(LogWindowTest, SortsByEachColumnBothWays) {
  TLogWindow window;
  const TextLineLog log = MakeLog({{2, 30, u"beta"}, {0, -1, u"_under"}, {3, 2, u"Alpha"}, {1, 100, u"gamma"}});
  window.ShowLog(&log);
  // The captions now sort alphabetically in the reverse order of the levels: "A error" is level 3
  // and "Z info" level 1. Sorting by caption instead of level would turn the rows of column 0
  // around.
  window.SeverityTexts = {u"Z info", u"M warning", u"A error"};  // captions in another order
  window.RelabelLog();

  struct Click {
    int column;
    QStringList descriptions;
    QStringList captions;
  };
  const Click clicks[] = {
      // Letters fold to capitals only, so "_" sorts after them.
      {1, {u"Alpha"_s, u"beta"_s, u"gamma"_s, u"_under"_s}, {u"Severity"_s, u"Description \u25B2"_s, u"Line"_s}},
      {1, {u"_under"_s, u"gamma"_s, u"beta"_s, u"Alpha"_s}, {u"Severity"_s, u"Description \u25BC"_s, u"Line"_s}},
      // By level, whatever the captions say.
      {0, {u"_under"_s, u"gamma"_s, u"beta"_s, u"Alpha"_s}, {u"Severity \u25B2"_s, u"Description"_s, u"Line"_s}},
      {0, {u"Alpha"_s, u"beta"_s, u"gamma"_s, u"_under"_s}, {u"Severity \u25BC"_s, u"Description"_s, u"Line"_s}},
      // As numbers, not as texts ("100" after "30").
      {2, {u"_under"_s, u"Alpha"_s, u"beta"_s, u"gamma"_s}, {u"Severity"_s, u"Description"_s, u"Line \u25B2"_s}},
      {2, {u"gamma"_s, u"beta"_s, u"Alpha"_s, u"_under"_s}, {u"Severity"_s, u"Description"_s, u"Line \u25BC"_s}},
  };
  // The clicks build on each other: the first click on a column sorts it upwards, the second on
  // the same column turns it round. The order of the table therefore matters.
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.column);
    window.LogColumnClick(click.column);
    EXPECT_EQ(ColumnTexts(window, 1), click.descriptions);
    EXPECT_EQ(Captions(window), click.captions);
  }
  // The number of the state is the column counted from 1, and its sign is the direction: column 2
  // sorted downwards is -3.
  EXPECT_EQ(window.SortState, -3);

  // The sort state is kept for the next log; a header click reaches the same handler.
  const TextLineLog next = MakeLog({{1, 1, u"one"}, {1, 9, u"nine"}});
  window.ShowLog(&next);
  EXPECT_EQ(ColumnTexts(window, 1), (QStringList{u"nine"_s, u"one"_s}));
  // The signal is emitted directly in place of a mouse click, which checks that the header is
  // connected to the sort handler.
  emit window.Log->header()->sectionClicked(1);
  // Sorted upwards by description "nine" also precedes "one", so the rows look the same as before;
  // only the state of 2 below shows that the click took effect.
  EXPECT_EQ(ColumnTexts(window, 1), (QStringList{u"nine"_s, u"one"_s}));
  EXPECT_EQ(window.SortState, 2);
}

TEST(LogWindowTest, FullMessageShowsTheDescriptionAsItIs) {
  testsupport::ScopedTestLanguages languages;  // where "SplitEnd" is a message key
  testsupport::ScopedFakeMessageBoxes boxes;
  TLogWindow window;
  // The first text holds format placeholders and a backslash followed by n, not a line break. The
  // second equals a message key. Neither may be formatted, unescaped or looked up on the way to
  // the box.
  const TextLineLog log = MakeLog({{3, 12, u"100% broken: %s\\n%d"}, {2, -1, u"SplitEnd"}, {0, 3, u"plain"}});
  window.ShowLog(&log);

  window.LogDblClick();  // nothing selected: nothing happens
  EXPECT_EQ(boxes.fake().Count(), 0u);

  Select(window, u"100% broken: %s\\n%d"_s);
  window.LogDblClick();
  Select(window, u"SplitEnd"_s);
  window.LogDblClick();
  Select(window, u"plain"_s);
  window.LogDblClick();
  const auto calls = boxes.fake().Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].caption, u"Line: 12");
  EXPECT_EQ(calls[0].text, u"100% broken: %s\\n%d");
  // The box type follows the entry's level: 16 for level 3, 48 for level 2 and 0 for level 0.
  EXPECT_EQ(calls[0].type, 16);
  EXPECT_EQ(calls[0].owner, &window);
  EXPECT_EQ(calls[1].caption, u"Line: (none)");
  EXPECT_EQ(calls[1].text, u"SplitEnd");  // not the message "Split completed!"
  EXPECT_EQ(calls[1].type, 48);
  EXPECT_EQ(calls[2].type, 0);
}

TEST(LogWindowTest, LogActionGetsTheEntryAndShowStillShowsTheBox) {
  testsupport::ScopedFakeMessageBoxes boxes;
  TLogWindow window;
  const TextLineLog log = MakeLog({{3, 12, u"broken"}, {9, -1, u"odd"}});
  window.ShowLog(&log);
  std::vector<std::tuple<int, std::u16string, int>> actions;
  // While this handler is set it takes the place of the message box, which is why no box has been
  // counted after the two activations below.
  window.OnLogAction = [&](LogLevel level, const std::u16string& text, int line) { actions.emplace_back(level, text, line); };

  Select(window, u"broken"_s);
  // Qt's activation signal and LogDblClick must lead to the same action, so one entry goes each
  // way.
  emit window.Log->itemActivated(window.Log->currentItem(), 0);
  Select(window, u"odd"_s);
  window.LogDblClick();
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0], std::make_tuple(3, std::u16string(u"broken"), 12));
  // The unknown level 9 reaches the handler as 0, while the missing line stays -1 and is not
  // turned into the shown "(none)".
  EXPECT_EQ(actions[1], std::make_tuple(0, std::u16string(u"odd"), -1));
  EXPECT_EQ(boxes.fake().Count(), 0u);

  // The menu item shows the box even though a handler is set, and the handler must not be called
  // for it: the number of actions stays at 2.
  window.POP_Show->trigger();
  EXPECT_EQ(boxes.fake().Count(), 1u);
  EXPECT_EQ(actions.size(), 2u);
  EXPECT_TRUE(static_cast<bool>(window.OnLogAction));  // set back afterwards
}

TEST(LogWindowTest, PopupAndClipboard) {
  TLogWindow window;
  const TextLineLog log = MakeLog({{2, 5, u"first line\nsecond line"}, {1, 6, u"other"}});
  window.ShowLog(&log);
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A known text is put on the clipboard first, so that a copy without a selection can be seen to
  // change nothing.
  clipboard->setText(u"before"_s);

  // This sets which menu items are enabled from the current selection, so it has to be called
  // again after selecting an entry.
  window.PopPopup();
  EXPECT_FALSE(window.POP_Show->isEnabled());
  EXPECT_FALSE(window.POP_Copy->isEnabled());
  EXPECT_TRUE(window.POP_Open->isEnabled());
  EXPECT_TRUE(window.POP_Clear->isEnabled());
  // Called directly, past the disabled menu item: the handler itself also has to cope with no
  // selection.
  window.POP_CopyClick();
  EXPECT_EQ(clipboard->text(), u"before"_s);

  Select(window, u"first line\nsecond line"_s);
  window.PopPopup();
  EXPECT_TRUE(window.POP_Show->isEnabled());
  EXPECT_TRUE(window.POP_Copy->isEnabled());
  window.POP_Copy->trigger();
  EXPECT_EQ(clipboard->text(), u"first line\nsecond line"_s);  // Unicode text, LF kept
  EXPECT_EQ(window.POP_Copy->shortcut(), QKeySequence(QKeySequence::Copy));
  // A Qt shortcut works only while its action belongs to a widget; being in the popup menu alone
  // would not make it work in the window.
  EXPECT_TRUE(window.actions().contains(window.POP_Copy));
  EXPECT_TRUE(window.POP_Null1->isSeparator());
  EXPECT_TRUE(window.POP_Null2->isSeparator());
}

TEST(LogWindowTest, SaveAndOpenAgainKeepEveryEntry) {
  REQUIRE_TOOL("iconv");
  testsupport::TempDir dir;
  const std::u16string path = dir.u16("saved.log");
  TLogWindow window;
  const TextLineLog log =
      MakeLog({{3, 12, u"100% of %s and %d"}, {2, -1, u"first\n\nthird"}, {1, 7, u""}, {0, 2147483647, u"big"}});
  window.ShowLog(&log);
  window.LogColumnClick(1);  // saved in the list's order
  // The columns are kept before clearing, as the list's texts are gone by the time the file is
  // opened again.
  const QStringList levels = ColumnTexts(window, 0), descriptions = ColumnTexts(window, 1), lines = ColumnTexts(window, 2);

  FakeDialogRunner runner;
  runner.steps.push_back([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), u"Save log file as..."_s);
    EXPECT_EQ(static_cast<QFileDialog&>(dialog).selectedNameFilter(), u"Korvalin log file (*.log)"_s);
    // The step made by ChooseFile is called at once, so one queued step both checks the dialog and
    // picks the file.
    return ChooseFile(path)(dialog);
  });
  window.POP_SaveClick();
  EXPECT_EQ(runner.runs, 1);
  // The defaults: UTF-16 little-endian with its mark and CR LF, in the log file format.
  const auto decoded = testsupport::Run("iconv -f UTF-16 -t UTF-8 " + testsupport::ShellQuote(testsupport::U8(path)));
  // Each entry is level|line|text under a header line. The breaks inside a text are written as
  // they are, so "first", an empty line and "third" take three lines, and only the first of them
  // has the level and line in front.
  EXPECT_EQ(decoded.output,
            "#Korvalin log file#\r\n1|7|\r\n3|12|100% of %s and %d\r\n0|2147483647|big\r\n2|-1|first\r\n\r\nthird\r\n");

  window.POP_ClearClick();
  EXPECT_EQ(window.Log->topLevelItemCount(), 0);
  EXPECT_EQ(window.PanelText(0), u" Errors: 0"_s);
  // Because the state survives clearing, the entries opened below are sorted by description again
  // and can be compared row by row.
  EXPECT_EQ(window.SortState, 2);  // the sort state stays

  runner.steps.push_back([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), u"Open log file..."_s);
    return ChooseFile(path)(dialog);
  });
  window.POP_OpenClick();
  EXPECT_EQ(ColumnTexts(window, 0), levels);
  // The equal descriptions also show that the lines after "first" were joined to their entry again
  // and did not become entries of their own.
  EXPECT_EQ(ColumnTexts(window, 1), descriptions);
  EXPECT_EQ(ColumnTexts(window, 2), lines);
  EXPECT_EQ(window.PanelText(0), u" Errors: 1"_s);
}

TEST(LogWindowTest, OpeningPlainTextAndMissingFiles) {
  testsupport::TempDir dir;
  // The second line looks like a saved entry, but the file has no header line, so it must be taken
  // as plain text in full.
  testsupport::WriteText(dir / "notes.txt", "one\n2|3|two\n");
  testsupport::ScopedFakeMessageBoxes boxes;
  TLogWindow window;
  const TextLineLog log = MakeLog({{1, 1, u"kept"}});
  window.ShowLog(&log);
  FakeDialogRunner runner;
  runner.steps.push_back(ChooseFile(dir.u16("missing.log")));
  window.POP_OpenClick();  // cannot be opened: nothing changes, nothing is said
  EXPECT_EQ(ColumnTexts(window, 1), QStringList{u"kept"_s});
  EXPECT_EQ(boxes.fake().Count(), 0u);

  runner.steps.push_back(ChooseFile(dir.u16("notes.txt")));
  window.POP_OpenClick();  // not a log file: every line an entry of level 0 without a line
  EXPECT_EQ(ColumnTexts(window, 1), (QStringList{u"one"_s, u"2|3|two"_s}));
  EXPECT_EQ(ColumnTexts(window, 2), (QStringList{u"(none)"_s, u"(none)"_s}));
  EXPECT_EQ(window.PanelText(3), u" Other: 2"_s);

  // No step is queued for this run, and the runner then acts as a user who cancels; the two
  // entries stay.
  window.POP_OpenClick();  // the user cancels
  EXPECT_EQ(window.Log->topLevelItemCount(), 2);
}

TEST(LogWindowTest, SavingAnEmptyListAndAFailedSave) {
  REQUIRE_TOOL("iconv");
  testsupport::TempDir dir;
  testsupport::ScopedFakeMessageBoxes boxes;
  TLogWindow window;
  FakeDialogRunner runner;
  runner.steps.push_back(ChooseFile(dir.u16("empty.log")));
  window.POP_SaveClick();
  const auto decoded = testsupport::Run("iconv -f UTF-16 -t UTF-8 " + testsupport::ShellQuote((dir / "empty.log").string()));
  // iconv can only succeed if the file is there, so saving an empty list still creates a file.
  EXPECT_EQ(decoded.exitCode, 0);
  EXPECT_EQ(decoded.output, "");
  EXPECT_EQ(boxes.fake().Count(), 0u);

  const TextLineLog log = MakeLog({{3, 1, u"entry"}});
  window.ShowLog(&log);
  // The folder does not exist, so the file cannot be created. Unlike a failed opening, a failed
  // save is reported, with the full path in the message.
  const std::u16string unwritable = dir.u16("no such folder/x.log");
  runner.steps.push_back(ChooseFile(unwritable));
  window.POP_SaveClick();
  const auto calls = boxes.fake().Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].type, 16);
  EXPECT_EQ(calls[0].text, u"Unable to save the log file!\n\n[" + unwritable + u"]");
  EXPECT_EQ(calls[0].owner, &window);
}

TEST(LogWindowTest, LanguageChangeRelabelsTheShownList) {
  testsupport::ScopedTestLanguages languages;
  // Only some of the texts are translated, so the test sees both translated captions and those the
  // language lacks.
  languages.Select(languages.AddLanguage(
      "Arabic", u"Arabic", 1,
      {{u"LogWindowForm", u"Title", u"Journal"},
       {u"LogWindowForm", u"NoneText", u"(rien)"},
       {u"LogWindowForm", u"Count3", u"Erreurs"},
       {u"LogWindowForm", u"Column2", u"Ligne"},
       {u"LogWindowForm", u"Severity2", u"Erreur"},
       {u"LogWindowForm", u"Menu_Copy", u"Copier"}}));
  TLogWindow window;
  const TextLineLog log = MakeLog({{3, 4, u"bad"}, {0, -1, u"other"}});
  window.ShowLog(&log);
  const int buttonLeft = window.Log->x();
  // The log is already shown at this point, so the texts of existing rows, captions and panels
  // must all be renewed without a new ShowLog.
  ApplyTexts(&window);
  EXPECT_EQ(window.windowTitle(), u"Journal"_s);
  // Captions the language does not have appear with the marker in front, while the translated one
  // keeps the arrow of the sorted column.
  EXPECT_EQ(Captions(window), (QStringList{ToQString(LanguageFileMarker) + u"Severity"_s,
                                           ToQString(LanguageFileMarker) + u"Description"_s, u"Ligne \u25B2"_s}));
  // The entry without a line still comes first, as its -1 sorts as 0 whatever text stands for it.
  EXPECT_EQ(ColumnTexts(window, 0), (QStringList{u"(rien)"_s, u"Erreur"_s}));
  EXPECT_EQ(ColumnTexts(window, 2), (QStringList{u"(rien)"_s, u"4"_s}));
  EXPECT_EQ(window.PanelText(0), u" Erreurs: 1"_s);
  EXPECT_EQ(window.POP_Copy->text(), u"Copier"_s);
  // Mirrored for the right-to-left language; the list itself reads left to right.
  EXPECT_EQ(ReadingOrderOf(&window), 1);
  EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(window.Status->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(window.Log->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(window.Log->header()->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(window.Pop->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(window.Log->x(), buttonLeft);  // it fills the window either way

  // Going back checks that mirroring is undone as well, and that the rows take the built-in texts
  // again.
  languages.Select(0);
  ApplyTexts(&window);
  EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(window.Pop->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(ColumnTexts(window, 0), (QStringList{u"(none)"_s, u"Error"_s}));
}

}  // namespace
