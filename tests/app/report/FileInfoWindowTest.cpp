// The file report window's texts, its CheckErrors setting and the main window's Tools
// item that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/main/TMain.h"
#include "app/program/QtText.h"
#include "app/report/TFileInfo.h"
#include "app/report/TFileInfoTexts.h"
#include "app/settings/TMyRegistry.h"
#include "tests/app/main/MainWindowFixture.h"
#include "tests/app/report/FileInfoFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Each test builds its own TFileInfo and takes the languages_ manager and the settings store from
// the fixture.
class FileInfoWindow : public testsupport::FileInfoFixture {};

TEST_F(FileInfoWindow, TextsComeFromTheLanguage) {
  // The added language gives each of the window's seven texts a new value, so a text that
  // ApplyTexts missed would still show its first wording. The stop button's text is looked up
  // under the "Shared" section, the other six under "FileInfoForm". The returned index is kept for
  // Select below.
  const int other = languages_.AddLanguage("Other", u"Other", 0,
                                           {{u"Shared", u"ButtonStop", u"Halt"},
                                            {u"FileInfoForm", u"BtnRecurse", u"Whole folder"},
                                            {u"FileInfoForm", u"BtnChoose", u"One file"},
                                            {u"FileInfoForm", u"DlgOpen", u"Pick a file"},
                                            {u"FileInfoForm", u"ChkErrors", u"Check"},
                                            {u"FileInfoForm", u"NewError", u"No reader"},
                                            {u"FileInfoForm", u"OpenError", u"Not opened"}});
  TFileInfo window(nullptr);
  // Before ApplyTexts runs, both labels hold a single space rather than an empty string.
  EXPECT_EQ(window.LBL_Total->text(), u" "_s);
  EXPECT_EQ(window.LBL_CurFile->text(), u" "_s);
  EXPECT_FALSE(window.BTN_Stop->isEnabled());
  // Every text of the window's table, in its order.
  const auto texts = [&window] {
    // The lambda captures the window by reference, so each call reads the texts as they are at
    // that moment and one helper serves both languages.
    return QStringList{window.BTN_Stop->text(),          window.BTN_Recurse->text(), window.BTN_Choose->text(),
                       ToQString(window.DLG_Open.Title), window.CHK_Errors->text(),  ToQString(window.NewErrorText),
                       ToQString(window.OpenErrorText)};
  };
  ApplyTexts(&window);
  EXPECT_EQ(texts(), (QStringList{u"Stop"_s, u"Recursive scan"_s, u"Choose single"_s, u"Open audio file..."_s,
                                  u"Scan file to find errors"_s,
                                  u"Unable to create a 'Splitter' object for this audio file format."_s,
                                  u"Unable to open the selected source file audio."_s}));
  // The same window is given its texts a second time, which shows that ApplyTexts replaces texts
  // already set and does not only fill empty ones.
  languages_.Select(other);
  ApplyTexts(&window);
  EXPECT_EQ(texts(), (QStringList{u"Halt"_s, u"Whole folder"_s, u"One file"_s, u"Pick a file"_s, u"Check"_s,
                                  u"No reader"_s, u"Not opened"_s}));
  // A null window is accepted: the check is simply that the call returns.
  ApplyTexts(nullptr);
}

TEST_F(FileInfoWindow, CheckErrorsIsKeptInTheSettings) {
  {
    // The inner block destroys the window before the store is read, so the test holds whether the
    // value is written on the click or on destruction.
    TFileInfo window(nullptr);
    EXPECT_TRUE(window.CHK_Errors->isChecked()) << "checked without a stored value";
    window.CHK_Errors->setChecked(false);
  }
  {
    const auto store = OpenSettingsKey(u"FileInfo");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->ReadInteger(u"CheckErrors"), 0);
  }
  // A second window has to pick the cleared box up from the store, as it shares no state with the
  // first one.
  TFileInfo window(nullptr);
  EXPECT_FALSE(window.CHK_Errors->isChecked());
}

TEST_F(FileInfoWindow, ShowingSetsTheMemoFontAndTheInterfaceFont) {
  TFileInfo window(nullptr);
  window.show();
  EXPECT_EQ(window.Memo->font().family(), u"Courier New"_s);
  // Only the memo's family is fixed; its size has to follow the window's own font.
  EXPECT_EQ(window.Memo->font().pointSize(), window.font().pointSize());
  EXPECT_TRUE(window.Memo->isReadOnly());
}

class FileInfoFromTheMainWindow : public testsupport::MainWindowFixture {};

TEST_F(FileInfoFromTheMainWindow, ToolsItemOpensTheWindowWithItsTexts) {
  const auto main = Start();
  main->RefreshActionStates();
  // Triggering a disabled QAction does nothing, so the item must be enabled first or the later
  // checks would fail for the wrong reason.
  ASSERT_TRUE(main->MENU_Tool_Info->isEnabled());
  QString caption;
  QString recurse;
  QWidget* owner = nullptr;
  // The step looks at the dialog while it is open and copies what it needs into locals, because
  // the checks run only after trigger() has returned. If the dialog is of another class, the cast
  // gives null, recurse stays empty and its check fails without a crash.
  dialogs_.steps.push_back([&](QDialog& dialog) {
    caption = dialog.windowTitle();
    owner = dialog.parentWidget();
    if (auto* window = qobject_cast<TFileInfo*>(&dialog)) recurse = window->BTN_Recurse->text();
    return false;
  });
  main->MENU_Tool_Info->trigger();
  EXPECT_EQ(dialogs_.runs, 1);
  EXPECT_EQ(caption, u"Audio file information..."_s);
  EXPECT_EQ(recurse, u"Recursive scan"_s);
  EXPECT_EQ(owner, main.get());
}

}  // namespace
