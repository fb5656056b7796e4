// The custom genres editor: what Add refuses, Modify's box, the sorted list, the
// selection after Delete, OK's file and a file that cannot be replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/genres/GenreFile.h"
#include "app/genres/TGeneri.h"
#include "app/genres/TGeneriTexts.h"
#include "app/program/QtText.h"
#include "app/settings/TMyRegistry.h"
#include "platform/FilePaths.h"
#include "tests/app/fakes/FakeDialogRunner.h"
#include "tests/app/fakes/ScopedXdgFolders.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/settings/SettingsTestFolder.h"
#include "tests/common/FakeMessageBoxService.h"
#include "tests/common/Unprivileged.h"

namespace {

using testsupport::fs::path;

// Gives each test its own folders, settings, message boxes and dialog answers. Member order
// matters: xdg_ comes before file_, whose path is derived from it, and boxes_ comes before
// installed_, which holds its address.
class GenreEditor : public ::testing::Test {
protected:
  GenreEditor() : file_(xdg_.DataHome() / "korvalin" / "Custom_Genres.txt") {
    std::filesystem::create_directories(file_.parent_path());
  }

  void WriteGenres(const std::string& lines) { testsupport::WriteText(file_, lines); }
  // Reads the file back with the program's own loader, so the result is the list of entries, not
  // the raw text; remark lines do not appear in it.
  std::vector<std::u16string> Saved() const {
    std::vector<std::u16string> genres;
    LoadGenreFile(FromFsPath(file_), &genres);
    return genres;
  }
  // The editor reads this setting when it is created, so a test must call this before making one.
  static void StoreSorted(bool sorted) { OpenSettingsKey(u"CustomGenres")->TryWriteBool(u"Sorted", sorted); }
  static std::vector<std::u16string> Listed(const TGeneri& editor) { return editor.Genres(); }
  // Goes through the field and the button as a user would. The editor need not be shown for
  // click() to work, but a disabled button would ignore it.
  static void Add(TGeneri& editor, const QString& text) {
    editor.TXT_Genre->setText(text);
    editor.BTN_Add->click();
  }
  // Modify answered with `answer`, or cancelled; the box is kept for a look.
  void Modify(TGeneri& editor, std::optional<QString> answer) {
    // The step must be queued before the click below, because the runner answers from its queue
    // while the click is being handled, and an empty queue means cancel. What the box showed is
    // copied out here, before the answer overwrites its text.
    dialogs_.steps.push_back([this, answer](QDialog& dialog) {
      auto& box = static_cast<QInputDialog&>(dialog);
      askedCaption_ = box.windowTitle();
      askedPrompt_ = box.labelText();
      askedText_ = box.textValue();
      if (answer) box.setTextValue(*answer);
      return answer.has_value();
    });
    editor.BTN_Mod->click();
  }

  testsupport::ScopedXdgFolders xdg_;
  testsupport::ScopedSettingsFolder settings_;
  testsupport::FakeMessageBoxService boxes_;
  testsupport::ScopedMessageBoxService installed_{&boxes_};
  testsupport::FakeDialogRunner dialogs_;
  path file_;
  QString askedCaption_, askedPrompt_, askedText_;
};

// A refusal is said in the editor itself, never by a box; Enter in the genre field adds
// as the Add button does and keeps the window open.
TEST_F(GenreEditor, AddRefusesBlanksStandardGenresCaseDuplicatesAndHashesAndSaysWhy) {
  WriteGenres("Nu Metal\n");
  TGeneri editor(nullptr);
  // The messages quote the trimmed text: "  BLUES " is refused as "BLUES". Both comparisons ignore
  // case, and a name of blanks counts as empty.
  const struct {
    const char* text;
    const char* said;
  } refusals[] = {
      {"blues", "\"blues\" is a standard genre."},
      {"  BLUES ", "\"BLUES\" is a standard genre."},
      {"nu metal", "\"nu metal\" is already in the list."},
      {"a#b", "A genre name cannot hold \"#\"."},
      {"   ", "Type the name of a genre first."},
      {"", "Type the name of a genre first."},
  };
  // One editor takes all the refusals in turn, so each message has to replace the one before, and
  // the list must still hold just its first entry every time.
  for (const auto& refused : refusals) {
    Add(editor, QString::fromUtf8(refused.text));
    EXPECT_EQ(Listed(editor), std::vector<std::u16string>{u"Nu Metal"}) << refused.text;
    EXPECT_EQ(editor.LBL_Refusal->text(), QString::fromUtf8(refused.said)) << refused.text;
  }
  EXPECT_EQ(boxes_.Count(), 0u) << "a refusal comes in no box";

  editor.show();
  // An accepted name is trimmed, appended at row 1 and selected. The field then shows the trimmed
  // form and the focus moves to the list, which is why the field is given the focus again before
  // each key press below.
  Add(editor, QStringLiteral("  Shoegaze "));
  EXPECT_EQ(Listed(editor), (std::vector<std::u16string>{u"Nu Metal", u"Shoegaze"}));
  EXPECT_EQ(editor.LST_List->currentRow(), 1);
  EXPECT_EQ(editor.TXT_Genre->text(), QStringLiteral("Shoegaze"));
  EXPECT_EQ(editor.focusWidget(), editor.LST_List);
  EXPECT_EQ(editor.LBL_Refusal->text(), QString());

  // Enter in the field: added, the window still open; a refusal by Enter is said too.
  editor.TXT_Genre->setFocus();
  editor.TXT_Genre->setText(QStringLiteral("Vaporwave"));
  QTest::keyClick(editor.TXT_Genre, Qt::Key_Return);
  EXPECT_EQ(Listed(editor), (std::vector<std::u16string>{u"Nu Metal", u"Shoegaze", u"Vaporwave"}));
  EXPECT_TRUE(editor.isVisible());
  // A result of 0 is both the starting value and QDialog::Rejected, so it shows only that Enter
  // did not accept the dialog; the visibility check above shows that it did not close.
  EXPECT_EQ(editor.result(), 0);
  editor.TXT_Genre->setFocus();
  editor.TXT_Genre->setText(QStringLiteral("Rock"));
  // Key_Enter is the keypad's key and Key_Return the main one; both must reach the Add path.
  QTest::keyClick(editor.TXT_Genre, Qt::Key_Enter);
  EXPECT_EQ(editor.LBL_Refusal->text(), QStringLiteral("\"Rock\" is a standard genre."));
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(Listed(editor).size(), 3u);
  QTest::keyClicks(editor.TXT_Genre, QStringLiteral("x"));  // typing clears the word
  EXPECT_EQ(editor.LBL_Refusal->text(), QString());
}

TEST_F(GenreEditor, ModifyTakesTheTrimmedAnswerButNoHashAndAnEmptyAnswerIsCancel) {
  WriteGenres("Nu Metal\nShoegaze\n");
  TGeneri editor(nullptr);
  ApplyTexts(&editor);  // no language: the design's captions stay
  ASSERT_EQ(editor.LST_List->currentRow(), 0);

  // Modify trims as Add does but does not look for duplicates or standard names. Row 0 goes from
  // "Nu Metal" to "nu metal", then "Shoegaze" (now in the list twice), then "Blues".
  Modify(editor, QStringLiteral(" nu metal "));
  EXPECT_EQ(askedCaption_, QStringLiteral("Modify"));
  EXPECT_EQ(askedPrompt_, QStringLiteral("Genre:"));
  EXPECT_EQ(askedText_, QStringLiteral("Nu Metal"));
  EXPECT_EQ(Listed(editor)[0], u"nu metal") << "a duplicate of itself in another case";
  Modify(editor, QStringLiteral("Shoegaze"));
  EXPECT_EQ(Listed(editor)[0], u"Shoegaze") << "a duplicate of another entry is let through";
  Modify(editor, QStringLiteral("Blues"));
  EXPECT_EQ(Listed(editor)[0], u"Blues") << "so is a standard name";
  // A hash, blanks only and a real cancel all leave the entry as it was.
  for (const std::optional<QString>& kept : {std::optional<QString>(QStringLiteral("x # y")),
                                             std::optional<QString>(QStringLiteral("   ")), std::optional<QString>()}) {
    Modify(editor, kept);
    EXPECT_EQ(Listed(editor)[0], u"Blues") << kept.value_or(QStringLiteral("(cancelled)")).toStdString();
  }
  EXPECT_EQ(editor.TXT_Genre->text(), QStringLiteral("Blues"));
  // Three changes and three answers that changed nothing: the box came up once for each, with no
  // second try after a bad answer.
  EXPECT_EQ(dialogs_.runs, 6);
}

TEST_F(GenreEditor, AStoredSortedListIsSortedFromCreationAddsInPlaceAndIsWrittenSorted) {
  WriteGenres("delta\nalpha\nCharlie\nBravo\n");
  StoreSorted(true);
  {
    TGeneri editor(nullptr);
    EXPECT_TRUE(editor.CHK_Sort->isChecked());
    EXPECT_EQ(Listed(editor), (std::vector<std::u16string>{u"alpha", u"Bravo", u"Charlie", u"delta"}))
        << "without regard to case";
    // "bravissimo" and "Bravo" first differ at the fifth letter, i before o, so the new entry goes
    // to row 1, between "alpha" and "Bravo".
    Add(editor, QStringLiteral("bravissimo"));
    EXPECT_EQ(editor.LST_List->currentRow(), 1) << "before Bravo";
    // Renames the entry just added, which is still selected. "Zulu" sorts last of the five, so the
    // selection follows it to row 4.
    Modify(editor, QStringLiteral("Zulu"));
    EXPECT_EQ(Listed(editor).back(), u"Zulu") << "a changed entry moves to its place";
    EXPECT_EQ(editor.LST_List->currentRow(), 4);
    // Turning sorting off lets "Echo" go after "Zulu"; turning it on again sorts the whole list,
    // so the file has "Echo" before "Zulu".
    editor.CHK_Sort->setChecked(false);
    Add(editor, QStringLiteral("Echo"));
    EXPECT_EQ(Listed(editor).back(), u"Echo") << "unsorted, at the end";
    editor.CHK_Sort->setChecked(true);
    editor.BTN_OkClick();
  }
  EXPECT_EQ(Saved(), (std::vector<std::u16string>{u"alpha", u"Bravo", u"Charlie", u"delta", u"Echo", u"Zulu"}));
  // The default given is the opposite of the value expected, here and in the later check, so a
  // setting that was not written fails the test.
  EXPECT_TRUE(OpenSettingsKey(u"CustomGenres")->ReadBoolDef(u"Sorted", false));
  {
    // Starts sorted from the value just stored. The setting is read only after this scope ends,
    // when the editor has been both rejected and destroyed.
    TGeneri editor(nullptr);
    editor.CHK_Sort->setChecked(false);
    editor.reject();
  }
  EXPECT_FALSE(OpenSettingsKey(u"CustomGenres")->ReadBoolDef(u"Sorted", true)) << "written whichever way it closed";
}

TEST_F(GenreEditor, DeleteAsksThenSelectsTheEntryBeforeAndTheLastOneLeavesNothingToPress) {
  WriteGenres("One\nTwo\nThree\n");
  TGeneri editor(nullptr);
  ASSERT_EQ(editor.LST_List->currentRow(), 0);
  // Queues a single No, for the first click. The later clicks find nothing queued, and the fake's
  // answer then lets the deletion go ahead.
  boxes_.QueueAnswer(MB_ANSWER_NO);
  editor.BTN_Del->click();
  EXPECT_EQ(Listed(editor).size(), 3u);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, u"Do you really want delete genre \"One\"?");
  EXPECT_EQ(boxes_.Calls()[0].type, 36);
  EXPECT_EQ(boxes_.Calls()[0].owner, &editor);

  // Row 0 has no entry before it, so the selection stays at row 0, which is now "Two", and the
  // field follows it.
  editor.BTN_Del->click();
  EXPECT_EQ(Listed(editor), (std::vector<std::u16string>{u"Two", u"Three"}));
  EXPECT_EQ(editor.LST_List->currentRow(), 0) << "the new first entry";
  EXPECT_EQ(editor.TXT_Genre->text(), QStringLiteral("Two"));
  // Deleting "Three" at row 1 selects "Two" at row 0; deleting that empties the list, and the
  // field and buttons with it.
  editor.LST_List->setCurrentRow(1);
  editor.BTN_Del->click();
  EXPECT_EQ(editor.LST_List->currentRow(), 0) << "the entry before the deleted one";
  editor.BTN_Del->click();
  EXPECT_TRUE(Listed(editor).empty());
  EXPECT_TRUE(editor.TXT_Genre->text().isEmpty());
  for (QPushButton* button : {editor.BTN_Del, editor.BTN_Mod, editor.BTN_Clear}) EXPECT_FALSE(button->isEnabled());
}

TEST_F(GenreEditor, ClearAsksFirst) {
  WriteGenres("One\nTwo\n");
  TGeneri editor(nullptr);
  // Only the first question is answered No; the second click clears the list, so its question is
  // call 1.
  boxes_.QueueAnswer(MB_ANSWER_NO);
  editor.BTN_Clear->click();
  EXPECT_EQ(Listed(editor).size(), 2u);
  editor.BTN_Clear->click();
  EXPECT_TRUE(Listed(editor).empty());
  EXPECT_EQ(boxes_.Calls()[1].text, u"Do you really want delete the whole genres list?");
  EXPECT_FALSE(editor.BTN_Clear->isEnabled());
}

TEST_F(GenreEditor, ShowingSelectsTheGivenGenreAndOkHandsBackTheSelectedOne) {
  WriteGenres("# my genres\nNu Metal\nShoegaze\n");
  TGeneri editor(nullptr);
  // Must be set before show(), which looks it up without regard to case. The remark line is not an
  // entry, so "Shoegaze" is row 1.
  editor.SelectedGenre = u"SHOEGAZE";
  editor.show();
  EXPECT_EQ(editor.LST_List->currentRow(), 1);
  EXPECT_TRUE(editor.BTN_Del->isEnabled());
  editor.LST_List->setCurrentRow(0);
  editor.BTN_Ok->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(editor.SelectedGenre, u"Nu Metal");
  EXPECT_EQ(Saved(), (std::vector<std::u16string>{u"Nu Metal", u"Shoegaze"})) << "the remark is not kept";

  // A genre that is not in the list leaves nothing selected instead of falling back to the first
  // row, so there is nothing to modify.
  TGeneri unmatched(nullptr);
  unmatched.SelectedGenre = u"Rock";
  unmatched.show();
  EXPECT_EQ(unmatched.LST_List->currentRow(), -1);
  EXPECT_FALSE(unmatched.BTN_Mod->isEnabled());
}

TEST_F(GenreEditor, DoubleClickIsOkAndCancelWritesNothing) {
  WriteGenres("Nu Metal\n");
  {
    TGeneri editor(nullptr);
    Add(editor, QStringLiteral("Shoegaze"));
    editor.BTN_Cancel->click();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
  }
  // The added "Shoegaze" was held only in the cancelled editor, so the file still has its one
  // entry.
  EXPECT_EQ(Saved(), std::vector<std::u16string>{u"Nu Metal"});
  TGeneri editor(nullptr);
  editor.show();
  // The row's position is needed for the clicks below, so the window has to be up and laid out
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  Add(editor, QStringLiteral("Shoegaze"));
  const QListWidget* list = editor.LST_List;
  const QPoint row = list->visualItemRect(list->item(1)).center();
  // A double click begins with a single one, which selects the row. visualItemRect gives viewport
  // coordinates, so the events go to the viewport and not to the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(editor.SelectedGenre, u"Shoegaze");
  EXPECT_EQ(Saved(), (std::vector<std::u16string>{u"Nu Metal", u"Shoegaze"}));
}

TEST_F(GenreEditor, TheLanguageGivesTheCaptionsAndQuestions) {
  // Declared before the editor so that TheLanguage outlives it.
  testsupport::ScopedTestLanguages languages;
  const int german = languages.AddLanguage("Deutsch", u"Deutsch", 0,
                                           {{u"GenreForm", u"DeleteMex", u"Genre \"%s\" wirklich l\u00F6schen?"},
                                            {u"GenreForm", u"SortList", u"Sortieren"},
                                            {u"Shared", u"ButtonClear", u"Alles weg"}});
  languages.Select(german);
  WriteGenres("Nu Metal\n");
  TGeneri editor(nullptr);
  // Called after Select, so the captions come from the German file. A key that file lacks falls
  // back to English with a marker in front, hence the endsWith check on the group title.
  ApplyTexts(&editor);
  EXPECT_EQ(editor.CHK_Sort->text(), QStringLiteral("Sortieren"));
  EXPECT_EQ(editor.BTN_Clear->text(), QStringLiteral("Alles weg"));
  EXPECT_TRUE(editor.GRP_List->title().endsWith(QStringLiteral("Genres list:"))) << "English behind the marker";
  boxes_.QueueAnswer(MB_ANSWER_NO);
  // The question is taken from the language too, with the selected genre put in place of %s.
  editor.BTN_Del->click();
  EXPECT_EQ(boxes_.Calls().back().text, u"Genre \"Nu Metal\" wirklich l\u00F6schen?");
}

TEST_F(GenreEditor, AFileThatCannotBeReplacedShowsTheBoxKeepsItsBytesAndTheWindowCloses) {
  WriteGenres("Old\r\n");
  // Raw bytes are kept, not entries, so even a rewrite that changed just the "\r\n" line end would
  // show.
  const std::vector<uint8_t> old = testsupport::ReadBytes(file_);
  testsupport::GiveToUnprivileged(file_.parent_path());
  testsupport::GiveToUnprivileged(file_);
  // The file is readable by everyone and writable by no one. Root is not held back by permission
  // bits, so the editor has to run through RunUnprivileged for the save to fail.
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
  const std::u16string shownPath = FromFsPath(file_);
  // The result code names the check that failed: 1 the dialog was not accepted, 2 the number or
  // type of boxes, 3 the text, 4 the caption; 0 means all held.
  const int result = testsupport::RunUnprivileged([&shownPath] {
    testsupport::FakeMessageBoxService boxes;
    testsupport::ScopedMessageBoxService installed(&boxes);
    TGeneri editor(nullptr);
    editor.TXT_Genre->setText(QStringLiteral("New"));
    editor.BTN_Add->click();
    editor.BTN_Ok->click();
    const auto calls = boxes.Calls();
    // The failed save is reported, but OK still closes the dialog as accepted.
    if (editor.result() != QDialog::Accepted) return 1;
    if (calls.size() != 1 || calls[0].type != 16) return 2;
    if (calls[0].text != u"Cannot save to genre file \"" + shownPath + u"\": probably it is marked as read-only!")
      return 3;
    if (calls[0].caption != u"Korvalin v0.6b12") return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(testsupport::ReadBytes(file_), old);
}

}  // namespace
