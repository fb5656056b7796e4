// The open and save dialogs for text files: defaults, enable rules, the added rows lined
// up under the dialog's own, the chosen values, the preview that follows the selection,
// and their texts from the language.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QCompleter>
#include <QAbstractItemView>
#include <QScreen>

#include "app/dialogs/TPreviewText.h"
#include "app/dialogs/TTntOpenTextDialog.h"
#include "app/dialogs/TTntSaveTextDialog.h"
#include "app/program/CCodePages.h"
#include "app/program/QtText.h"
#include "app/texts/ReadingOrder.h"
#include "app/dialogs/TTntOpenTextDialogTexts.h"
#include "app/dialogs/TTntSaveTextDialogTexts.h"
#include "language/LanguageFileMarker.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/fakes/FakeDialogRunner.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/common/TestSupport.h"

namespace {

using namespace Qt::StringLiterals;
using testsupport::FakeDialogRunner;

// Geometry of a control in its dialog's coordinates.
QRect InDialog(const QWidget* control, const QWidget* dialog) {
  // Widgets in different parents have different origins. Mapping them all to the dialog makes
  // their edges comparable, provided the dialog is an ancestor of the control, as mapTo requires.
  return QRect(control->mapTo(dialog, QPoint(0, 0)), control->size());
}

// ASSERT cannot be used in a function that returns a value, so a miss is reported by name and null
// goes back to the caller.
template <class T>
T* Named(QWidget& dialog, const char* name) {
  T* control = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Showing a dialog leaves layout and move events pending. They are processed here so that geometry
// read afterwards is final.
void ShowAndSettle(QDialog& dialog) {
  dialog.show();
  testsupport::DrainEvents();
}

TEST(TextFileDialogsTest, OpenDialogDefaultsAndEnableRules) {
  FakeDialogRunner runner;
  TTntOpenTextDialog dialog(nullptr);
  // The runner calls the step while Execute runs and hands it the dialog. The step's result
  // decides how the run ends: false counts as cancelled, true as accepted.
  runner.steps.push_back([](QDialog& shown) {
    auto& open = static_cast<TTntOpenTextDialog&>(shown);
    EXPECT_EQ(open.Combo_ENC->count(), 7);
    EXPECT_EQ(open.Combo_ENC->currentText(), u"(Autodetect)"_s);
    EXPECT_EQ(open.Combo_ENC->itemText(4), u"UTF16 (big-endian)"_s);
    EXPECT_EQ(open.Combo_ACP->count(), CodePages().Count());
    EXPECT_EQ(open.Combo_ACP->currentIndex(), -1);  // code page 0: nothing selected
    // The code page matters for ANSI text, which autodetection may also find, so the list is
    // enabled for both choices. Picking UTF8 disables it together with its label.
    EXPECT_TRUE(open.Combo_ACP->isEnabled());
    EXPECT_FALSE(open.Btn_Preview->isChecked());
    // In the open dialog the position in the list and the TextEncoding value are the same number.
    open.Combo_ENC->setCurrentIndex(TE_Utf8);
    EXPECT_EQ(open.Encoding, TE_Utf8);
    EXPECT_FALSE(open.Combo_ACP->isEnabled());
    EXPECT_FALSE(open.Label_ACP->isEnabled());
    open.Combo_ENC->setCurrentIndex(TE_Ansi);
    EXPECT_TRUE(open.Combo_ACP->isEnabled());
    EXPECT_TRUE(open.Label_ACP->isEnabled());
    return false;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.CodePage, 0);  // untouched unless the user chose one
  EXPECT_EQ(dialog.Encoding, TE_Ansi);  // the choice survives for the next run

  // Values outside their ranges are ignored.
  dialog.SetEncoding(static_cast<TextEncoding>(7));
  EXPECT_EQ(dialog.Encoding, TE_Ansi);
  // 12345 is refused and the old value 0 stays, whereas 1251 is taken.
  dialog.SetCodePage(12345);
  EXPECT_EQ(dialog.CodePage, 0);
  dialog.SetCodePage(1251);
  EXPECT_EQ(dialog.CodePage, 1251);
  dialog.SetEncoding(TE_Detect);
  EXPECT_EQ(dialog.Encoding, TE_Detect);
}

TEST(TextFileDialogsTest, SaveDialogDefaultsAndEnableRules) {
  FakeDialogRunner runner;
  TTntSaveTextDialog dialog(nullptr);
  // A file cannot be saved with a detected encoding, so this is refused like the two newline
  // values after it, and the defaults UTF16 and CR+LF must still be selected when the dialog runs.
  dialog.SetEncoding(TE_Detect);
  dialog.SetNewLine(static_cast<NewlineMode>(0));
  dialog.SetNewLine(static_cast<NewlineMode>(4));
  runner.steps.push_back([](QDialog& shown) {
    auto& save = static_cast<TTntSaveTextDialog&>(shown);
    EXPECT_EQ(save.Combo_ENC->count(), 6);
    EXPECT_EQ(save.Combo_ENC->currentText(), u"UTF16"_s);
    EXPECT_EQ(save.Combo_NLS->currentText(), u"Windows (CR+LF)"_s);
    EXPECT_FALSE(save.Combo_ACP->isEnabled());
    EXPECT_FALSE(save.Label_ACP->isEnabled());
    // The save list has no autodetect entry, so its positions are not those of the open list:
    // position 0 is ANSI here.
    save.Combo_ENC->setCurrentIndex(0);
    EXPECT_EQ(save.Encoding, TE_Ansi);
    EXPECT_TRUE(save.Combo_ACP->isEnabled());
    save.Combo_NLS->setCurrentIndex(1);
    EXPECT_EQ(save.NewLine, NL_LF);
    save.Combo_ACP->setCurrentIndex(CodePages().IndexOfCodePage(1250));
    EXPECT_EQ(save.CodePage, 1250);
    // Without a selection, the code page returns to 0 and the encoding to the default TE_Utf16LE,
    // so neither keeps the last choice.
    save.Combo_ACP->setCurrentIndex(-1);
    EXPECT_EQ(save.CodePage, 0);
    save.Combo_ENC->setCurrentIndex(-1);
    EXPECT_EQ(save.Encoding, TE_Utf16LE);
    return false;
  });
  EXPECT_FALSE(dialog.Execute());
  // The choice outlives a cancelled run, as the encoding does in the open dialog.
  EXPECT_EQ(dialog.NewLine, NL_LF);
}

TEST(TextFileDialogsTest, AddedRowsLineUpUnderTheDialogsOwn) {
  TTntOpenTextDialog open(nullptr);
  TTntSaveTextDialog save(nullptr);
  // The casts give both dialogs their common base type, which the braced list needs. Comparing the
  // address with save then tells which one has the additional newline row.
  for (TTextFileDialog* dialog : {static_cast<TTextFileDialog*>(&open), static_cast<TTextFileDialog*>(&save)}) {
    SCOPED_TRACE(dialog == &open ? "open" : "save");
    dialog->resize(640, 420);
    ShowAndSettle(*dialog);
    // These are the object names Qt gives the parts of its own file dialog. The test relies on
    // that dialog being used, as a native one would not have these children.
    const QRect nameLabel = InDialog(Named<QLabel>(*dialog, "fileNameLabel"), dialog);
    const QRect nameField = InDialog(Named<QLineEdit>(*dialog, "fileNameEdit"), dialog);
    const QRect typeField = InDialog(Named<QComboBox>(*dialog, "fileTypeCombo"), dialog);
    std::vector<QComboBox*> lists = {dialog->Combo_ENC, dialog->Combo_ACP};
    std::vector<QLabel*> labels = {dialog->Label_ENC, dialog->Label_ACP};
    if (dialog == &save) {
      lists.push_back(save.Combo_NLS);
      labels.push_back(save.Label_NLS);
    }
    // Moves down with each row. It starts at the bottom of the file type field, so the first added
    // row must lie below that.
    int above = typeField.bottom();
    for (size_t i = 0; i < lists.size(); ++i) {
      const QRect list = InDialog(lists[i], dialog);
      const QRect label = InDialog(labels[i], dialog);
      EXPECT_EQ(list.left(), typeField.left());
      EXPECT_EQ(list.width(), typeField.width());
      EXPECT_EQ(list.left(), nameField.left());
      EXPECT_GT(list.top(), above);  // each row below the one before
      EXPECT_EQ(label.left(), nameLabel.left());
      // Centres are rounded to whole pixels, so a label and a list of different heights may be one
      // pixel apart and still be aligned.
      EXPECT_LE(std::abs(label.center().y() - list.center().y()), 1);
      above = list.bottom();
    }
    dialog->hide();
  }

  // Preview sits under OK and Cancel, as wide as they are.
  ShowAndSettle(open);
  auto* buttons = Named<QDialogButtonBox>(open, "buttonBox");
  const QRect ok = InDialog(buttons->buttons().value(0), &open);
  const QRect preview = InDialog(open.Btn_Preview, &open);
  for (QAbstractButton* button : buttons->buttons()) EXPECT_GT(preview.top(), InDialog(button, &open).bottom());
  EXPECT_EQ(preview.left(), ok.left());
  EXPECT_EQ(preview.width(), ok.width());
}

TEST(TextFileDialogsTest, ExecuteGivesTheChosenFileAndValues) {
  testsupport::TempDir dir;
  testsupport::WriteText(dir / "sheet.cue", "TITLE \"x\"\n");
  FakeDialogRunner runner;
  TTntOpenTextDialog dialog(nullptr);
  dialog.SetTitle(u"Open log");
  // Captions and patterns alternate between the bars, so this text holds two filters. Index 0
  // selects the first, and its caption is what the dialog reports.
  dialog.SetFilter(u"Korvalin log file (*.log)|*.log|All files|*.*");
  dialog.SetFilterIndex(0);
  // The extension is given with its dot, but the dialog keeps it as "log".
  dialog.SetDefaultExtension(u".log");
  dialog.setDirectory(QString::fromStdString(dir.path().string()));
  runner.steps.push_back([&](QDialog& shown) {
    auto& open = static_cast<TTntOpenTextDialog&>(shown);
    EXPECT_EQ(open.windowTitle(), u"Open log"_s);
    EXPECT_EQ(open.selectedNameFilter(), u"Korvalin log file (*.log)"_s);
    // Chosen by looking up the code page number, as the list works with positions.
    open.Combo_ACP->setCurrentIndex(CodePages().IndexOfCodePage(1251));
    open.Combo_ENC->setCurrentIndex(TE_Ansi);
    // The name does not match the *.log filter that is selected, yet Execute must still return it.
    open.selectFile(QString::fromStdString((dir / "sheet.cue").string()));
    return true;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir.u16("sheet.cue"));
  EXPECT_EQ(dialog.CodePage, 1251);
  EXPECT_EQ(dialog.Encoding, TE_Ansi);
  EXPECT_EQ(dialog.defaultSuffix(), u"log"_s);
}

// A file holding lines of 99 characters and a CR LF each.
void WriteHundredCharLines(const testsupport::fs::path& path, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += std::string(99, static_cast<char>('a' + i % 26)) + "\r\n";
  testsupport::WriteText(path, text);
}

TEST(TextFileDialogsTest, PreviewShowsEncodingMarkAndPath) {
  testsupport::TempDir dir;
  // C3 A9 is one letter in UTF-8. Read with code page 1252, the same two bytes give two
  // characters, so the loads below show which decoding was used.
  testsupport::WriteText(dir / "utf8.txt", "caf\xC3\xA9\nline two\n");
  // FF FE is the byte order mark of little-endian UTF-16, followed by the letter A and a line
  // feed.
  testsupport::WriteBytes(dir / "utf16.txt", testsupport::HexBytes("FF FE 41 00 0A 00"));
  WriteHundredCharLines(dir / "long.txt", 1000);

  TPreviewText preview;
  ASSERT_TRUE(preview.LoadFile(dir.u16("utf8.txt"), 0, TE_Detect));
  EXPECT_EQ(preview.PanelText(0), u"UTF8"_s);
  EXPECT_EQ(preview.PanelText(1), u"NO BOM"_s);
  EXPECT_EQ(preview.PanelText(2), ToQString(dir.u16("utf8.txt")));
  // The line feed at the end of the file does not show up as an empty last line.
  EXPECT_EQ(preview.Memo->toPlainText(), u"café\nline two"_s);

  ASSERT_TRUE(preview.LoadFile(dir.u16("utf8.txt"), 1252, TE_Ansi));
  EXPECT_EQ(preview.PanelText(0), u"ANSI"_s);
  // The mark panel is empty for ANSI, which has no byte order mark, instead of reading "NO BOM".
  EXPECT_EQ(preview.PanelText(1), QString());
  EXPECT_EQ(preview.Memo->toPlainText(), u"cafÃ©\nline two"_s);

  ASSERT_TRUE(preview.LoadFile(dir.u16("utf16.txt"), 0, TE_Detect));
  EXPECT_EQ(preview.PanelText(0), u"UTF16"_s);
  EXPECT_EQ(preview.PanelText(1), u"BOM"_s);

  // A missing file: "(Error)" twice and its path; the text stays.
  EXPECT_FALSE(preview.LoadFile(dir.u16("missing.txt"), 0, TE_Detect));
  EXPECT_EQ(preview.PanelText(0), u"(Error)"_s);
  EXPECT_EQ(preview.PanelText(1), u"(Error)"_s);
  EXPECT_EQ(preview.PanelText(2), ToQString(dir.u16("missing.txt")));
  // This is still the text of utf16.txt, the last file that loaded.
  EXPECT_EQ(preview.Memo->toPlainText(), u"A"_s);
  EXPECT_FALSE(preview.LoadFile(u"", 0, TE_Detect));
  EXPECT_EQ(preview.PanelText(0), u"(Error)"_s);

  // Each line counts 100 characters with its line end: the 656th passes 65536.
  ASSERT_TRUE(preview.LoadFile(dir.u16("long.txt"), 0, TE_Detect));
  EXPECT_EQ(preview.Memo->blockCount(), 656);
  // Blocks are numbered from 0, so 655 is the last one. 655 % 26 is 5, which makes it a line of
  // the letter f.
  EXPECT_EQ(preview.Memo->document()->findBlockByNumber(655).text(), QString(99, QChar(u'a' + 655 % 26)));
}

TEST(TextFileDialogsTest, PreviewKeepsItsPlaceOnlyWhenTheSameFileIsLoadedAgain) {
  testsupport::TempDir dir;
  // 400 lines count 40000, below the preview's limit, so the file loads whole and is long enough
  // to scroll.
  WriteHundredCharLines(dir / "a.txt", 400);
  WriteHundredCharLines(dir / "A.TXT", 400);  // another file on a case-sensitive system
  TPreviewText preview;
  preview.show();
  ASSERT_TRUE(preview.LoadFile(dir.u16("a.txt"), 0, TE_Detect));
  QScrollBar* bar = preview.Memo->verticalScrollBar();
  // setValue would cut 100 down to a smaller maximum, and the comparison below would then mean
  // nothing.
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(100);
  // The path is the same and only the encoding differs, so the reader's place must survive.
  ASSERT_TRUE(preview.LoadFile(dir.u16("a.txt"), 1252, TE_Ansi));
  EXPECT_EQ(bar->value(), 100);
  ASSERT_TRUE(preview.LoadFile(dir.u16("A.TXT"), 0, TE_Detect));
  EXPECT_EQ(bar->value(), 0);
}

TEST(TextFileDialogsTest, PreviewFollowsTheDialogAndItsSelection) {
  testsupport::TempDir dir;
  testsupport::WriteText(dir / "utf8.txt", "caf\xC3\xA9\n");
  testsupport::WriteText(dir / "other.txt", "other\n");
  std::filesystem::create_directory(dir / "folder");
  // Opening a named pipe for reading normally waits for a writer. There is none here, so a preview
  // that opened it would hang the test.
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);

  FakeDialogRunner runner;
  TTntOpenTextDialog dialog(nullptr);
  dialog.setDirectory(QString::fromStdString(dir.path().string()));
  runner.steps.push_back([&](QDialog& shown) {
    auto& open = static_cast<TTntOpenTextDialog&>(shown);
    open.resize(600, 400);
    ShowAndSettle(open);
    emit open.currentChanged(ToQString(dir.u16("utf8.txt")));
    // Selecting a file does not open a preview, but the dialog must remember the path: the click
    // below shows this file without another selection.
    EXPECT_EQ(open.Preview(), nullptr);
    open.Btn_Preview->click();
    TPreviewText* preview = open.Preview();
    // The step has to return a bool, which rules out ASSERT. The comma records the failure and
    // still returns false.
    if (preview == nullptr) return ADD_FAILURE(), false;
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->height(), 300);
    EXPECT_EQ(preview->PanelText(0), u"UTF8"_s);
    EXPECT_EQ(preview->PanelText(1), u"NO BOM"_s);

    // Directly under the dialog and as wide, also after a move.
    open.move(40, 30);
    testsupport::DrainEvents();
    EXPECT_EQ(preview->frameGeometry().left(), open.frameGeometry().left());
    // QRect::bottom() is the last row inside the rectangle, so the preview starts one further
    // down. A frame at y 30 with a height of 400 ends at 429, and the preview begins at 430.
    EXPECT_EQ(preview->frameGeometry().top(), open.frameGeometry().bottom() + 1);
    EXPECT_EQ(preview->width(), open.frameGeometry().width());

    open.Combo_ENC->setCurrentIndex(TE_Ansi);  // the encoding reloads the file
    EXPECT_EQ(preview->PanelText(0), u"ANSI"_s);
    EXPECT_EQ(preview->PanelText(1), QString());

    // A folder or a pipe leaves the preview as it was, and never blocks.
    emit open.currentChanged(ToQString(dir.u16("folder")));
    emit open.currentChanged(ToQString(dir.u16("pipe.txt")));
    // The path panel still names the last regular file, so neither of the two selections was
    // loaded.
    EXPECT_EQ(preview->PanelText(2), ToQString(dir.u16("utf8.txt")));
    emit open.currentChanged(ToQString(dir.u16("other.txt")));
    EXPECT_EQ(preview->Memo->toPlainText(), u"other"_s);

    open.Btn_Preview->click();  // up again: the preview goes
    EXPECT_EQ(open.Preview(), nullptr);
    open.Btn_Preview->click();
    EXPECT_NE(open.Preview(), nullptr);
    return false;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Preview(), nullptr);  // gone at the latest when the dialog closes
  EXPECT_FALSE(dialog.Btn_Preview->isChecked());
}

TEST(TextFileDialogsTest, TextsComeFromTheLanguageWithoutMirroring) {
  TTntOpenTextDialog open(nullptr);
  TTntSaveTextDialog save(nullptr);
  // This has to come before the test language is selected, since it checks the answer when there
  // is none.
  EXPECT_FALSE(ApplyTexts(&open));  // no language: the design texts stay
  EXPECT_EQ(open.Label_ACP->text(), u"Codepage:"_s);

  testsupport::ScopedTestLanguages languages;
  // Only three texts are supplied. Others, such as "Encoding:", must fall back to the built-in
  // English with LanguageFileMarker in front, which makes the gap visible.
  languages.Select(languages.AddLanguage("Hebrew", u"Hebrew", 1,
                                         {{u"OpenSaveDialog", u"Codepage", u"Page:"},
                                          {u"OpenSaveDialog", u"Newline", u"Break:"},
                                          {u"Shared", u"ButtonPreview", u"Look"}}));
  // A null dialog leaves nothing to do and counts as success. The cast tells the compiler which
  // ApplyTexts is meant.
  EXPECT_TRUE(ApplyTexts(static_cast<TTntOpenTextDialog*>(nullptr)));
  ASSERT_TRUE(ApplyTexts(&open));
  ASSERT_TRUE(ApplyTexts(&save));
  const QString marker = ToQString(LanguageFileMarker);
  EXPECT_EQ(open.Label_ACP->text(), u"Page:"_s);
  EXPECT_EQ(open.Label_ENC->text(), marker + u"Encoding:"_s);
  EXPECT_EQ(open.Btn_Preview->text(), u"Look"_s);
  EXPECT_EQ(open.AutodetectText, std::u16string(LanguageFileMarker) + u"(Autodetect)");
  EXPECT_EQ(save.Label_NLS->text(), u"Break:"_s);
  EXPECT_EQ(save.Label_ENC->text(), marker + u"Encoding:"_s);
  // Choosing Hebrew changes the texts but not the reading order, so the two labels still share
  // their left edge.
  EXPECT_EQ(ReadingOrderOf(&open), 0);
  EXPECT_EQ(open.Label_ACP->x(), open.Label_ENC->x());

  FakeDialogRunner runner;
  // AutodetectText was already set by ApplyTexts. The list entry is checked during a run, when it
  // must show that text.
  runner.steps.push_back([&](QDialog&) {
    EXPECT_EQ(open.Combo_ENC->itemText(0), marker + u"(Autodetect)"_s);
    return false;
  });
  open.Execute();
}

}  // namespace

// Enter on a typed or pasted path opens that file, whether the completion list shows or
// not; the list goes with the dialog, and Preview shows the file the box names.
TEST(TextFileDialogsTest, EnterOnATypedPathOpensItAndPreviewShowsIt) {
  testsupport::TempDir dir;
  testsupport::WriteText(dir / "first.cue", "TITLE \"first\"\n");
  testsupport::WriteText(dir / "second.cue", "TITLE \"second\"\n");
  // Shares its beginning with second.cue, so completion has another candidate. Enter must open the
  // path as it was entered and not a longer match.
  testsupport::WriteText(dir / "secondary.cue", "TITLE \"secondary\"\n");
  struct Entry {
    bool pasted;
    bool withCompletion;
  };
  // Each combination gets a new dialog and runner, so no selection or preview is carried over from
  // the previous one.
  for (const Entry entry : {Entry{false, false}, Entry{false, true}, Entry{true, false}, Entry{true, true}}) {
    const bool pasted = entry.pasted;
    const bool withCompletion = entry.withCompletion;
    const std::string kase = std::string(pasted ? "pasted" : "typed") + (withCompletion ? ", list shown" : "");
    FakeDialogRunner runner;
    TTntOpenTextDialog dialog(nullptr);
    dialog.SetFilter(u"CUE sheet file (*.cue)|*.cue");
    dialog.setDirectory(QString::fromStdString(dir.path().string()));
    // Declared outside the step because the list is checked again after Execute has returned.
    QWidget* completion = nullptr;
    runner.steps.push_back([&](QDialog& shown) {
      auto& open = static_cast<TTntOpenTextDialog&>(shown);
      ShowAndSettle(open);
      // A different file is selected first. If the typed path were ignored, the preview and the
      // result would still name first.cue.
      open.selectFile(ToQString(dir.u16("first.cue")));  // what the list shows
      open.Btn_Preview->click();
      auto* name = Named<QLineEdit>(open, "fileNameEdit");
      if (name == nullptr || open.Preview() == nullptr) return false;
      name->setFocus();
      // Typed key by key, as the dialog follows the folders in a typed path, or pasted
      // whole from the clipboard, as in the report of the dialog that opened nothing.
      name->clear();
      if (pasted) {
        QGuiApplication::clipboard()->setText(ToQString(dir.u16("second.cue")));
        name->paste();
      } else {
        QTest::keyClicks(name, ToQString(dir.u16("second.cue")));
      }
      // The preview is compared after the pending events have run, so that an update queued by the
      // text change is included.
      testsupport::DrainEvents();
      EXPECT_EQ(name->text(), ToQString(dir.u16("second.cue"))) << kase;
      EXPECT_EQ(open.Preview()->PanelText(2), ToQString(dir.u16("second.cue"))) << kase;
      EXPECT_EQ(open.Preview()->Memo->toPlainText(), u"TITLE \"second\""_s) << kase;
      QWidget* target = name;
      // An open completion list takes the keyboard, so Enter is sent to the list in this case and
      // to the field otherwise.
      if (withCompletion) {
        name->completer()->setCompletionPrefix(name->text());
        name->completer()->complete();
        testsupport::DrainEvents();
        completion = name->completer()->popup();
        EXPECT_TRUE(completion->isVisible());
        target = completion;
      }
      QTest::keyClick(target, Qt::Key_Return);
      // The answer is taken from the dialog's own state. Execute can therefore succeed only if
      // Enter itself accepted and closed the dialog, not because the step said so.
      return open.result() == QDialog::Accepted && !open.isVisible();
    });
    ASSERT_TRUE(dialog.Execute()) << kase;
    EXPECT_EQ(dialog.FileName(), dir.u16("second.cue")) << kase;
    if (completion != nullptr) {
      EXPECT_FALSE(completion->isVisible());
    }
    EXPECT_EQ(dialog.Preview(), nullptr);
  }
}

// The dialog fits the screen, and with its preview it moves up and shrinks so that the
// preview under it stays on the screen too.
TEST(TextFileDialogsTest, TheDialogAndItsPreviewFitTheScreen) {
  FakeDialogRunner runner;
  TTntOpenTextDialog dialog(nullptr);
  runner.steps.push_back([&](QDialog& shown) {
    auto& open = static_cast<TTntOpenTextDialog&>(shown);
    const QRect room = open.screen()->availableGeometry();
    // Deliberately larger than the screen in both directions, so the dialog has to shrink itself
    // when shown.
    open.resize(room.width() + 200, room.height() + 200);
    ShowAndSettle(open);
    EXPECT_TRUE(room.contains(open.frameGeometry())) << "the dialog alone";

    // Near the bottom of the screen, as a window manager may place it.
    open.resize(open.minimumSizeHint().width(), std::min(room.height() / 2, open.height()));
    // The extra 1 balances bottom() being the last row inside. With rows 0 to 799 free and a frame
    // 400 high, y becomes 400 and the dialog ends exactly on row 799, leaving no room for a
    // preview.
    open.move(room.left(), room.bottom() - open.frameGeometry().height() + 1);
    testsupport::DrainEvents();
    open.Btn_Preview->click();
    testsupport::DrainEvents();
    if (open.Preview() == nullptr) return false;
    // The dialog must have made room for the preview without leaving the screen at the top.
    EXPECT_TRUE(room.contains(open.frameGeometry()));
    EXPECT_TRUE(room.contains(open.Preview()->frameGeometry()))
        << open.Preview()->frameGeometry().bottom() << " " << room.bottom();
    // Fitting both on the screen must not pull them apart: the preview still begins on the row
    // after the dialog's frame.
    EXPECT_EQ(open.Preview()->frameGeometry().top(), open.frameGeometry().bottom() + 1);
    return false;
  });
  EXPECT_FALSE(dialog.Execute());
}
