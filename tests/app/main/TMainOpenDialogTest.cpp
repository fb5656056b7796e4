// The main window's Open dialog driven as a user drives it, with clicks and keys going
// through the window system's routing (so an open completion list takes them first):
// whatever the order of typing or pasting a path, Escape, Preview and Open, Open opens
// the sheet the name box names; a name of no file is said and the dialog stays; only
// Cancel, or Escape with no completion list shown, closes it without opening.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/dialogs/TPreviewText.h"
#include "app/dialogs/TTntOpenTextDialog.h"
#include "app/program/QtText.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

// Pasted from the box's own menu, the box has not the focus while the text changes.
enum class Entry { Typed, Pasted, PastedFromMenu };
enum class Action { Escape, Preview };

class MainWindowOpenDialog : public testsupport::MainWindowFixture {
protected:
  static QWidget* Completion(TTntOpenTextDialog& dialog) {
    QLineEdit* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
    return name != nullptr && name->completer() != nullptr ? name->completer()->popup() : nullptr;
  }
  static bool CompletionShown(TTntOpenTextDialog& dialog) {
    QWidget* list = Completion(dialog);
    return list != nullptr && list->isVisible();
  }
  // A click as the desktop delivers it: to the dialog's window, at the control.
  static void Click(TTntOpenTextDialog& dialog, QWidget* control) {
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, control->mapTo(&dialog, control->rect().center()));
    testsupport::DrainEvents();
  }
  static void Key(TTntOpenTextDialog& dialog, Qt::Key key) {
    QTest::keyClick(dialog.windowHandle(), key);
    testsupport::DrainEvents();
  }
  static QAbstractButton* OpenButton(TTntOpenTextDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(u"buttonBox"_s);
    return buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
  }
  static QAbstractButton* CancelButton(TTntOpenTextDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(u"buttonBox"_s);
    return buttons != nullptr ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
  }

  // Shows the dialog and puts `path` into its name box, key by key or from the
  // clipboard; with `list` the completion list is shown for it.
  static QLineEdit* Enter(TTntOpenTextDialog& dialog, Entry entry, const QString& path, bool list) {
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
    if (name == nullptr) return ADD_FAILURE(), nullptr;
    name->setFocus();
    name->selectAll();
    if (entry != Entry::Typed) {
      QGuiApplication::clipboard()->setText(path);
      if (entry == Entry::PastedFromMenu) {
        dialog.Btn_Preview->setFocus();
        name->selectAll();  // the menu keeps the selection; losing the focus otherwise drops it
      }
      name->paste();
    } else {
      QTest::keyClicks(name, path);
    }
    testsupport::DrainEvents();
    if (list) {
      // The dialog reads the folder in the background: the list shows once it has.
      name->completer()->setCompletionPrefix(name->text());
      EXPECT_TRUE(testsupport::WaitUntil([&] {
        name->completer()->complete();
        return CompletionShown(dialog);
      }));
    } else if (QWidget* shown = Completion(dialog)) {
      shown->hide();
    }
    return name;
  }

  // The three-track sheet open, and another sheet in a folder of its own.
  void SetUp() override {
    window_ = ShownWithSheet();
    oldSheet_ = window_->SheetPath;
    fs::create_directories(dir_ / "other");
    testsupport::WriteSilentWave(dir_ / "other" / "new.wav", 5);
    testsupport::WriteText(dir_ / "other" / "new.cue",
                           "TITLE \"New\"\r\nFILE \"new.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    newSheet_ = ToQString(U16((dir_ / "other" / "new.cue").string()));
  }
  static std::u16string U16(const std::string& text) { return testsupport::U16(text); }

  // Runs the Open command with `step` as the user; true when the dialog was confirmed.
  void RunOpen(const testsupport::FakeDialogRunner::Step& step) {
    // As after an opening: the dialog shows the open sheet's folder with the sheet selected.
    window_->OpenDialog->selectFile(ToQString(oldSheet_));
    dialogs_.steps.push_back(step);
    window_->MENU_File_OpenClick();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return window_->CanClose; }));
  }

  std::unique_ptr<TMain> window_;
  std::u16string oldSheet_;
  QString newSheet_;
};

TEST_F(MainWindowOpenDialog, OpenOpensTheNamedSheetWhateverTheOrder) {
  const std::vector<std::vector<Action>> orders = {
      {}, {Action::Escape}, {Action::Preview}, {Action::Escape, Action::Preview}, {Action::Preview, Action::Escape},
      {Action::Preview, Action::Preview}};
  for (const Entry entry : {Entry::Typed, Entry::Pasted, Entry::PastedFromMenu}) {
    for (const bool list : {false, true}) {
      // After a paste from the menu the dialog shows the bare name of the entry it now
      // selects, for which no list comes.
      if (list && entry == Entry::PastedFromMenu) continue;
      for (const std::vector<Action>& order : orders) {
        std::string kase = std::string(entry == Entry::Typed ? "typed" : entry == Entry::Pasted ? "pasted" : "pasted from the menu") +
                           (list ? ", list shown" : "");
        for (const Action action : order) kase += action == Action::Escape ? ", Escape" : ", Preview";
        SCOPED_TRACE(kase);
        window_->OpenSheet(oldSheet_, 1252, TE_Detect);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return window_->CanClose; }));
        bool escapeClosed = false;
        RunOpen([&](QDialog& shown) {
          auto& dialog = static_cast<TTntOpenTextDialog&>(shown);
          if (Enter(dialog, entry, newSheet_, list) == nullptr) return false;
          bool previewDown = false;
          for (const Action action : order) {
            if (action == Action::Escape) {
              // Escape closes the list while it shows, else the dialog.
              escapeClosed = !CompletionShown(dialog);
              Key(dialog, Qt::Key_Escape);
              if (escapeClosed) {
                EXPECT_FALSE(dialog.isVisible());
                return false;
              }
              EXPECT_TRUE(dialog.isVisible());
              EXPECT_FALSE(CompletionShown(dialog));
            } else {
              Click(dialog, dialog.Btn_Preview);  // the first click counts with the list shown too
              previewDown = !previewDown;
            }
            EXPECT_EQ(dialog.Preview() != nullptr, previewDown);
          }
          if (dialog.Preview() != nullptr) {
            EXPECT_EQ(dialog.Preview()->PanelText(2), newSheet_);
          }
          Click(dialog, OpenButton(dialog));
          EXPECT_FALSE(dialog.isVisible());
          return dialog.result() == QDialog::Accepted;
        });
        if (escapeClosed) {
          EXPECT_EQ(window_->SheetPath, oldSheet_);
        } else {
          EXPECT_EQ(window_->SheetPath, FromQString(newSheet_));
          EXPECT_EQ(window_->SheetParser.Title.Value, u"New");
        }
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(window_->OpenDialog->Preview(), nullptr);
      }
    }
  }
}

// The dialog is where its own placement puts it, over the main window (the program
// moves it only to keep it on the screen), and the completion list opens right under
// the name box.
TEST_F(MainWindowOpenDialog, TheDialogAndItsCompletionListSitWhereTheyBelong) {
  RunOpen([&](QDialog& shown) {
    auto& dialog = static_cast<TTntOpenTextDialog&>(shown);
    QLineEdit* name = Enter(dialog, Entry::Typed, newSheet_, true);
    if (name == nullptr) return false;
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_Moved));
    EXPECT_LE((dialog.frameGeometry().center() - window_->frameGeometry().center()).manhattanLength(), 4);
    const QWidget* list = Completion(dialog);
    const QPoint under = name->mapToGlobal(QPoint(0, name->height()));
    EXPECT_LE(std::abs(list->geometry().left() - under.x()), 2);
    EXPECT_LE(std::abs(list->frameGeometry().top() - under.y()), 2);
    Key(dialog, Qt::Key_Escape);
    Key(dialog, Qt::Key_Escape);
    return false;
  });
  EXPECT_EQ(window_->SheetPath, oldSheet_);
}

// Open and Enter on a name of no file, typed or pasted, each say so; the dialog stays
// until Cancel, and the open sheet stays.
TEST_F(MainWindowOpenDialog, ANameOfNoFileIsSaidAndTheDialogStays) {
  const QString missing = ToQString(U16((dir_ / "other" / "nothing.cue").string()));
  for (const Entry entry : {Entry::Typed, Entry::Pasted, Entry::PastedFromMenu}) {
    SCOPED_TRACE(static_cast<int>(entry));
    const size_t before = Boxes().size();
    RunOpen([&](QDialog& shown) {
      auto& dialog = static_cast<TTntOpenTextDialog&>(shown);
      if (Enter(dialog, entry, missing, false) == nullptr) return false;
      EXPECT_TRUE(OpenButton(dialog)->isEnabled());
      Click(dialog, OpenButton(dialog));
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(Boxes().size(), before + 1);
      Key(dialog, Qt::Key_Return);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(Boxes().size(), before + 2);
      Click(dialog, CancelButton(dialog));
      EXPECT_FALSE(dialog.isVisible());
      return dialog.result() == QDialog::Accepted;
    });
    ASSERT_EQ(Boxes().size(), before + 2);
    for (size_t i = before; i < Boxes().size(); ++i) {
      EXPECT_EQ(Boxes()[i].type, MB_ICONWARNING);
      EXPECT_EQ(testsupport::U8(Boxes()[i].text),
                missing.toStdString() + "\nFile not found.\nPlease verify the correct file name was given.");
    }
    EXPECT_EQ(window_->SheetPath, oldSheet_);
  }
}

}  // namespace
