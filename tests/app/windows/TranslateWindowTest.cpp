// The translation window over temporary language folders: markers and TAB, Accept and
// Cancel, previews, reading order, flags, and the language-information dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <vector>

#include "app/program/FlagPicture.h"
#include "app/program/QtText.h"
#include "app/translate/TFLangInfo.h"
#include "app/translate/TTranslate.h"
#include "language/Language.h"
#include "language/LanguageFileMarker.h"
#include "language/model/LangInfo.h"
#include "platform/FilePaths.h"
#include "platform/ProfileFile.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/fakes/FakeDialogRunner.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/common/FakeMessageBoxService.h"

namespace {

using testsupport::ScopedTestLanguages;

// The untranslated marker as a QString, so that tab captions and list rows can be compared with
// it. A row that starts with it has no translation yet.
const QString kMarker = ToQString(LanguageFileMarker);

// Must be built before the window under test: the window starts on the language selected here, and
// its message boxes land in the fake. Declared first in each test, it also outlives the window,
// because locals are destroyed in reverse order.
struct Translation {
  Translation() {
    // The last argument is the reading order, 1 for right to left. The returned index is also the
    // language's row in CMB_Dst, which the tests rely on.
    german = languages.AddLanguage("Deutsch", u"Deutsch", 1);
    languages.Select(german);
    SetMessageBoxService(&boxes);
  }
  // The body of a destructor runs before the members are destroyed, so the service pointer is
  // cleared while boxes still exists and never dangles.
  ~Translation() { SetMessageBoxService(nullptr); }
  // Opens the language file anew on each call, so it tells what is on disk and not what the window
  // holds in memory. A result of "-" is the default and means that the key is not in the file.
  std::u16string Saved(const std::u16string& section, const std::u16string& key) const {
    return ProfileFile(FromFsPath(languages.folder().path() / "LANG" / "Deutsch.ini")).ReadString(section, key, u"-");
  }
  ScopedTestLanguages languages;
  testsupport::FakeMessageBoxService boxes;
  int german = -1;
};

TEST(TranslateWindow, TypingThenTabClearsTheMarkerAndMovesOn) {
  Translation t;
  TTranslate window(nullptr, [] { return 12345; });
  ASSERT_GT(window.Tab->count(), 0);
  EXPECT_TRUE(window.Tab->tabText(0).startsWith(kMarker));
  ASSERT_GT(window.List->count(), 1);
  EXPECT_TRUE(window.List->item(0)->text().startsWith(kMarker));
  EXPECT_EQ(window.CMB_Dst->currentIndex(), t.german);
  EXPECT_EQ(window.TXT_Dst->layoutDirection(), Qt::RightToLeft);  // BiDiMode 1
  EXPECT_FALSE(window.TXT_Src->toPlainText().isEmpty());

  // Copied before TAB moves the selection to row 1; the later checks must ask for the key that was
  // typed into, not for the one shown by then.
  const std::u16string section = window.Editor().SectionName;
  const std::u16string key = window.Editor().KeyName;
  QTest::keyClicks(window.TXT_Dst, QStringLiteral("Hallo"));
  QTest::keyClick(window.TXT_Dst, Qt::Key_Tab);
  // The marker goes as soon as the key is left, although the file is still unchanged; the row
  // itself stays at index 0.
  EXPECT_FALSE(window.List->item(0)->text().startsWith(kMarker));
  EXPECT_EQ(window.List->currentRow(), 1);
  EXPECT_TRUE(window.TXT_Dst->toPlainText().isEmpty());
  EXPECT_EQ(t.Saved(section, key), u"-");  // nothing written before Accept

  window.BTN_Accept->click();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(t.Saved(section, key), u"Hallo");
}

TEST(TranslateWindow, CancelWritesNothing) {
  Translation t;
  TTranslate window(nullptr);
  const std::u16string section = window.Editor().SectionName;
  const std::u16string key = window.Editor().KeyName;
  QTest::keyClicks(window.TXT_Dst, QStringLiteral("Verworfen"));
  window.BTN_Cancel->click();
  EXPECT_EQ(window.result(), QDialog::Rejected);
  EXPECT_EQ(t.Saved(section, key), u"-");
}

TEST(TranslateWindow, AcceptStoresWhatWasTypedEvenWithoutLeavingTheBox) {
  Translation t;
  TTranslate window(nullptr);
  const std::u16string section = window.Editor().SectionName;
  const std::u16string key = window.Editor().KeyName;
  // Neither TAB nor a change of focus follows, so Accept itself has to take over what the box
  // holds.
  window.TXT_Dst->setPlainText(QStringLiteral("eins\nzwei"));
  window.BTN_Accept->click();
  // The line break is stored as the two characters backslash and n, which keeps the value on a
  // single line of the INI file.
  EXPECT_EQ(t.Saved(section, key), u"eins\\nzwei");
}

TEST(TranslateWindow, PreviewShowsTheTypedTextWithItsIcon) {
  Translation t;
  TTranslate window(nullptr, [] { return 12345; });
  // The placeholders are filled in for the preview: %d takes 12345 from the function given to the
  // window, and %s becomes "A STRING".
  window.TXT_Dst->setPlainText(QStringLiteral("Found %d files in %s"));
  window.BTN_Prev1->click();
  window.BTN_Prev3->click();
  const auto calls = t.boxes.Calls();
  // An ASSERT, because the lines below index both calls; they stand in the order of the clicks.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, u"Found 12345 files in A STRING");
  EXPECT_EQ(calls[0].type, 64);
  EXPECT_EQ(calls[1].type, 16);
}

TEST(TranslateWindow, ALanguageWithoutAFlagShowsTheNoFlagPicture) {
  Translation t;
  TTranslate window(nullptr);
  const QImage noFlag = NoFlagPicture().toImage();
  // The icon is asked for at the size of the no-flag picture, since images of different sizes
  // never compare equal.
  EXPECT_EQ(window.CMB_Dst->itemIcon(t.german).pixmap(noFlag.size()).toImage(), noFlag);
  EXPECT_NE(window.CMB_Dst->itemIcon(0).pixmap(noFlag.size()).toImage(), noFlag);  // English has its flag
}

TEST(TranslateWindow, NothingLeftToTranslateDisablesTheTranslationBox) {
  Translation t;
  TTranslate window(nullptr);
  // Works on the editor's texts directly, behind the widgets' back: the tabs and the list learn of
  // it only through the click on BTN_Refresh. Every key that is left gets a text, so no section
  // has anything to offer.
  window.Editor().Working.DropTranslated();
  for (int s = 0; s < window.Editor().Working.SectionCount(); ++s) {
    for (int k = 0; k < window.Editor().Working.GetSection(s).KeyCount(); ++k) window.Editor().Working.SetText(s, k, u"x");
  }
  window.TXT_Dst->setPlainText(QStringLiteral("x"));  // what the shown key's box holds
  window.BTN_Refresh->click();
  EXPECT_EQ(window.Tab->count(), 0);
  EXPECT_FALSE(window.TXT_Dst->isEnabled());
  QTest::keyClick(window.TXT_Dst, Qt::Key_Tab);  // does nothing
  // With no tab left, the index is -1 rather than a stale 0, and TAB in the box must not change
  // that.
  EXPECT_EQ(window.Editor().TabIndex, -1);
}

TEST(TranslateWindow, NewLanguageComesFromTheInformationDialogAndIsSelected) {
  Translation t;
  testsupport::FakeDialogRunner runner;
  // Queued before the click on BTN_New, because the dialog opens and is answered within that
  // click. The cast to a reference throws if another kind of dialog appears, so the step cannot
  // pass on the wrong one.
  runner.steps.push_back([](QDialog& dialog) {
    auto& info = dynamic_cast<TFLangInfo&>(dialog);
    EXPECT_EQ(info.windowTitle(), QStringLiteral("New language..."));
    EXPECT_EQ(info.TXT_wFont->text(), QStringLiteral("Courier new"));
    info.TXT_wName->clear();
    EXPECT_FALSE(info.BTN_Accept->isEnabled());
    info.TXT_wName->setText(QStringLiteral("Suomi"));
    EXPECT_TRUE(info.BTN_Accept->isEnabled());
    info.BTN_Accept->click();
    return true;
  });
  TTranslate window(nullptr);
  window.BTN_New->click();
  // The new language's file is there once its dialog is accepted, without Accept in the
  // translation window.
  EXPECT_TRUE(std::filesystem::exists(t.languages.folder().path() / "LANG" / "Suomi.ini"));
  EXPECT_EQ(window.CMB_Dst->currentText(), QStringLiteral("Suomi"));
  // English, Deutsch and the new Suomi.
  EXPECT_EQ(window.CMB_Dst->count(), 3);
}

TEST(TranslateWindow, EditingTheInformationKeepsTheNameAndSetsTheReadingOrder) {
  Translation t;
  testsupport::FakeDialogRunner runner;
  runner.steps.push_back([](QDialog& dialog) {
    auto& info = dynamic_cast<TFLangInfo&>(dialog);
    EXPECT_FALSE(info.TXT_wName->isEnabled());
    EXPECT_EQ(info.TXT_wName->text(), QStringLiteral("Deutsch"));
    // The reading orders show as words, in the order of their numbers.
    EXPECT_EQ(info.CMB_iBiDi->currentText(), QStringLiteral("Right to left"));
    EXPECT_EQ(info.CMB_iBiDi->itemText(3), QStringLiteral("Right to left for reading only"));
    // The row is the BiDiMode number itself: the language started with 1, and row 0 here ends up
    // as "0" in the file.
    info.CMB_iBiDi->setCurrentIndex(0);
    EXPECT_EQ(info.CMB_iBiDi->currentText(), QStringLiteral("Left to right"));
    info.TXT_wAName->setText(QStringLiteral("Ana"));
    info.BTN_Accept->click();
    return true;
  });
  TTranslate window(nullptr);
  window.BTN_Edit->click();
  // The box follows the new reading order before the translation window is accepted.
  EXPECT_EQ(window.TXT_Dst->layoutDirection(), Qt::LeftToRight);
  window.BTN_Accept->click();
  EXPECT_EQ(t.Saved(u"General", u"AuthorName"), u"Ana");
  EXPECT_EQ(t.Saved(u"General", u"BiDiMode"), u"0");
}

// The blinking notice keeps its room: nothing below it moves while it blinks or while
// the focus moves, so a click lands on the key it was aimed at.
TEST(TranslateWindow, TheKeyListStaysInPlaceWhileTheNoticeBlinks) {
  Translation t;
  TTranslate window(nullptr);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  // Geometry is relative to the parent widget, so moving the whole window would not count as a
  // change.
  const auto places = [&] {
    return std::vector<QRect>{window.Tab->geometry(), window.List->geometry(), window.GRP_Src->geometry(),
                              window.GRP_Dst->geometry(), window.LBL_Blink->geometry()};
  };
  const std::vector<QRect> before = places();
  ASSERT_FALSE(window.LBL_Blink->text().isEmpty());
  // The timer, sped up, gives ten blink periods; the places are checked after each.
  int periods = 0;
  // Shows that the notice really was hidden at some timeout; without it the test would also pass
  // if nothing ever blinked.
  bool blinkedOff = false;
  std::vector<QRect> last = before;
  // Qt calls slots in the order of connection, so this one runs after those the window connected
  // while it was built, and sees their effect.
  QObject::connect(window.Blink, &QTimer::timeout, &window, [&] {
    ++periods;
    // Hiding or showing a label only posts a layout request; it has to be handled before the
    // places are measured.
    QCoreApplication::processEvents();
    blinkedOff = blinkedOff || window.LBL_Blink->isHidden();
    // Keeps a differing layout even if a later timeout puts everything back, so a brief jump still
    // fails the comparison with before.
    if (places() != before) last = places();
  });
  window.Blink->setInterval(1);
  // Each timeout adds one to the count, so twenty of them make ten on-and-off pairs.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return periods >= 20; }));
  EXPECT_TRUE(blinkedOff);
  EXPECT_EQ(last, before);
  window.List->setFocus();
  // Counts on from here, so that three further timeouts pass with the focus on the list.
  const int seen = periods;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return periods >= seen + 3; }));
  EXPECT_EQ(last, before) << "after the focus moved";
  window.TXT_Dst->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(places(), before);
}

}  // namespace
