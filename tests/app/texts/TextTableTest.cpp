// The frame of every window's texts: lookup with the English fallback behind the
// marker, the targets, frozen redrawing, and the reading order mirrored once per flip.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "app/program/QtText.h"
#include "app/texts/ReadingOrder.h"
#include "app/texts/TextTable.h"
#include "app/texts/TextTargets.h"
#include "language/LanguageFileMarker.h"
#include "language/TheLanguage.h"
#include "tests/app/fakes/TestLanguages.h"

namespace {

using namespace Qt::StringLiterals;
using testsupport::ScopedTestLanguages;

// Applies text tables to small real windows and checks which text arrives at which control, and
// how the reading order moves the layout. A test picks a language through ScopedTestLanguages;
// ApplyTextTable then looks up each row by section and key and hands the text to the row's target.
// A text missing from the chosen language comes as the English one behind the marker, which Marked
// builds for the comparison. There must be a language set with a valid current index during the
// call, otherwise it returns false and the targets are left alone.
std::u16string Marked(std::u16string_view english) { return std::u16string(LanguageFileMarker) + std::u16string(english); }

// A form with a button placed by hand and a fixed left-to-right memo.
struct ProbeWindow {
  // The size and places are fixed because the tests calculate with them: a control at x with width
  // w is mirrored to 300 - x - w. KeepLeftToRight comes before the first table is applied, so
  // later flips already find the memo marked.
  ProbeWindow() {
    DesignLeftToRight(&window);
    window.resize(300, 120);
    button->setGeometry(10, 10, 80, 30);
    memo->setGeometry(100, 50, 150, 60);
    KeepLeftToRight(memo);
    window.show();
  }
  QWidget window;
  // The controls are children of window, which deletes them. window has to be declared first,
  // since these initialisers pass it as the parent.
  QPushButton* button = new QPushButton(u"Probe"_s, &window);
  QPlainTextEdit* memo = new QPlainTextEdit(&window);
};

TEST(TextTableTest, MirrorsOnceForEachFlipOfTheLayoutDirection) {
  ScopedTestLanguages languages;
  languages.AddLanguage("Rtl", u"Right One", 1);
  languages.AddLanguage("RtlNoAlign", u"Right Two", 2);
  languages.AddLanguage("ReadingOnly", u"Reading Only", 3);
  const int rtl = languages.language().IndexOfName(u"Right One");
  const int rtlNoAlign = languages.language().IndexOfName(u"Right Two");
  const int readingOnly = languages.language().IndexOfName(u"Reading Only");
  // Index 0 stands for the design order in the steps below, so the added languages must lie beyond
  // it.
  ASSERT_GT(rtl, 0);
  ProbeWindow probe;
  const auto apply = [&](int language) {
    languages.Select(language);
    ASSERT_TRUE(ApplyTextTable(&probe.window, TextWindowKind::Form, {}));
  };

  struct Step {
    int language;
    int order;
    int buttonLeft;
    Qt::LayoutDirection direction;
  };
  // The steps share one window, so each starts from the state the last one left. The button goes
  // from 10 to 300 - 10 - 80 = 210. Between orders 1 and 2 it has to stay at 210, because
  // mirroring again would put it back at 10. Going from order 1 to order 3 also flips back, as
  // order 3 keeps a left-to-right layout.
  const Step steps[] = {
      {0, 0, 10, Qt::LeftToRight},                 // as designed
      {rtl, 1, 300 - 10 - 80, Qt::RightToLeft},    // flips: mirrored
      {rtlNoAlign, 2, 300 - 10 - 80, Qt::RightToLeft},  // still right to left: not again
      {0, 0, 10, Qt::LeftToRight},                 // flips back to the design
      {readingOnly, 3, 10, Qt::LeftToRight},       // reading only: the layout stays
      {rtl, 1, 300 - 10 - 80, Qt::RightToLeft},
      {readingOnly, 3, 10, Qt::LeftToRight},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.language);
    apply(step.language);
    EXPECT_EQ(ReadingOrderOf(&probe.window), step.order);
    EXPECT_EQ(probe.button->x(), step.buttonLeft);
    EXPECT_EQ(probe.window.layoutDirection(), step.direction);
    EXPECT_EQ(probe.button->layoutDirection(), step.direction);
    // The memo moves with the layout but reads left to right, down to its viewport.
    EXPECT_EQ(probe.memo->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(probe.memo->viewport()->layoutDirection(), Qt::LeftToRight);
    // The memo's box is mirrored like the button, from 100 to 300 - 100 - 150 = 50; only its
    // reading direction is fixed.
    EXPECT_EQ(probe.memo->x(), step.direction == Qt::RightToLeft ? 300 - 100 - 150 : 100);
  }
}

TEST(TextTableTest, DialogsKeepTheirReadingOrder) {
  ScopedTestLanguages languages;
  languages.Select(languages.AddLanguage("Rtl", u"Right One", 1));
  ProbeWindow probe;
  // The same language moves the button of a form to 210. The window kind decides, so a dialog
  // keeps the button at 10 and order 0.
  ASSERT_TRUE(ApplyTextTable(&probe.window, TextWindowKind::Dialog, {}));
  EXPECT_EQ(probe.button->x(), 10);
  EXPECT_EQ(ReadingOrderOf(&probe.window), 0);
}

TEST(TextTableTest, MissingTextsShowTheMarkerAndTheEnglishText) {
  ScopedTestLanguages languages;
  // The blanks around the first text show that it arrives trimmed. The second key exists with an
  // empty text, to tell that case from a key that is absent, like Column2.
  const int french = languages.AddLanguage("French", u"Francais", 0,
                                           {{u"LogWindowForm", u"Column0", u"  Gravite  "}, {u"LogWindowForm", u"Column1", u""}});
  languages.Select(french);
  std::u16string column0, column1, column2, nowhere;
  const std::vector<TextRow> rows = {
      {u"LogWindowForm", u"Column0", MemberText(column0)},
      {u"logwindowform", u"COLUMN1", MemberText(column1)},  // names match without regard to case
      {u"LogWindowForm", u"Column2", MemberText(column2)},
      {u"LogWindowForm", u"NoSuchKey", MemberText(nowhere)},
  };
  ASSERT_TRUE(ApplyTextTable(nullptr, TextWindowKind::Form, rows));
  EXPECT_TRUE(column0.empty());  // a null window: the files are read, nothing is put

  QWidget window;
  ASSERT_TRUE(ApplyTextTable(&window, TextWindowKind::Form, rows));
  EXPECT_EQ(column0, u"Gravite");
  EXPECT_EQ(column1, Marked(u"Description"));  // an empty text counts as missing
  EXPECT_EQ(column2, Marked(u"Line"));
  EXPECT_EQ(nowhere, LanguageFileMarker.substr(0, 1));  // missing from both: the marker alone
}

TEST(TextTableTest, WithoutACurrentLanguageNothingChanges) {
  std::u16string text = u"as built";
  const std::vector<TextRow> rows = {{u"LogWindowForm", u"Title", MemberText(text)}};
  QWidget window;
  // Outside the block below no test languages are set up. The block then tries the two indexes
  // just beyond the valid range, -1 and Count.
  EXPECT_FALSE(ApplyTextTable(&window, TextWindowKind::Form, rows));
  {
    ScopedTestLanguages languages;
    languages.language().Current = -1;
    EXPECT_FALSE(ApplyTextTable(&window, TextWindowKind::Form, rows));
    languages.language().Current = languages.language().Count;
    EXPECT_FALSE(ApplyTextTable(&window, TextWindowKind::Form, rows));
  }
  EXPECT_EQ(text, u"as built");
}

TEST(TextTableTest, RedrawingComesBackWhenAStepFails) {
  ScopedTestLanguages languages;
  QWidget window;
  window.show();
  bool frozenWhileApplied = false;
  // The first row looks at the window from inside a target, while redrawing is off. The second
  // throws, so the window can redraw afterwards only if the freeze is undone on the way out of an
  // exception too.
  const std::vector<TextRow> rows = {
      {u"LogWindowForm", u"Title", [&](const std::u16string&) { frozenWhileApplied = !window.updatesEnabled(); }},
      {u"LogWindowForm", u"Title", [](const std::u16string&) { throw std::runtime_error("step failed"); }},
  };
  EXPECT_THROW(ApplyTextTable(&window, TextWindowKind::Form, rows), std::runtime_error);
  EXPECT_TRUE(frozenWhileApplied);
  EXPECT_TRUE(window.updatesEnabled());
}

TEST(TextTableTest, TargetsPutTheTextWhereTheControlShowsIt) {
  ScopedTestLanguages languages;
  QWidget window;
  auto* label = new QLabel(&window);
  auto* button = new QPushButton(&window);
  auto* action = new QAction(&window);
  auto* tabs = new QTabWidget(&window);
  // Needs no parent, as addTab takes it over. A page shows no caption itself, so CaptionOf has to
  // find the tab that holds it and set that tab's text.
  auto* page = new QWidget;
  tabs->addTab(page, u"page"_s);
  auto* list = new QComboBox(&window);
  list->addItems({u"a"_s, u"b"_s, u"c"_s});
  // Selects the last entry, to show that renaming entry 1 neither moves the selection nor changes
  // the number of entries.
  list->setCurrentIndex(2);
  const std::vector<TextRow> rows = {
      {u"LogWindowForm", u"Title", CaptionOf(&window)},
      {u"LogWindowForm", u"Column0", CaptionOf(label)},
      {SharedSection, u"FieldTrack", CaptionWithColonOf(button)},
      {u"LogWindowForm", u"Menu_Copy", CaptionOf(action)},
      {u"LogWindowForm", u"Menu_Show", HintOf(button)},
      {u"LogWindowForm", u"Column1", CaptionOf(page)},
      {u"LogWindowForm", u"Severity2", ListEntryOf(list, 1)},
      {u"LogWindowForm", u"Severity1", ListEntryOf(list, 7)},  // no such entry: ignored
      {u"LogWindowForm", u"Severity0", CaptionOf(nullptr)},    // no such control: ignored
  };
  ASSERT_TRUE(ApplyTextTable(&window, TextWindowKind::Form, rows));
  EXPECT_EQ(window.windowTitle(), u"Log window"_s);
  EXPECT_EQ(label->text(), u"Severity"_s);
  // The stored text is the bare word; the target adds the colon.
  EXPECT_EQ(button->text(), u"Track:"_s);
  EXPECT_EQ(action->text(), u"Copy description to clipboard"_s);
  EXPECT_EQ(button->toolTip(), u"Show full message..."_s);
  EXPECT_EQ(tabs->tabText(0), u"Description"_s);
  EXPECT_EQ(list->itemText(1), u"Error"_s);
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentIndex(), 2);
}

}  // namespace
