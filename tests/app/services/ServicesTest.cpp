// The real message box, the URL opener's scheme check, the folder chooser and filters.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <thread>

#include "app/program/ChooseFolder.h"
#include "app/services/QtMessageBoxService.h"
#include "app/services/UrlOpener.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/common/FakeMessageBoxService.h"
#include "tests/common/TestSupport.h"

namespace {

// The format starts as AutoText, so a box that was never seen fails the PlainText check.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QStringList buttons;
};

// Shows a real box and, once it is up, looks at it and presses `press`.
int ShowAndPress(int type, const std::u16string& text, QMessageBox::StandardButton press, SeenBox& seen) {
  // The timer is queued before Show blocks and fires in the box's event loop. Capturing by
  // reference is fine because press and seen outlive the call to Show.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen.icon = box->icon();
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.format = box->textFormat();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    // NoButton stands for closing the box by other means than its buttons; reject() takes that
    // path.
    if (press == QMessageBox::NoButton) {
      box->reject();  // closed without a button
    } else {
      box->button(press)->click();
    }
  });
  QtMessageBoxService service;
  return service.Show(nullptr, u"Korvalin v0.6b12", text, type);
}

}  // namespace

// A type is a sum of an icon value and a button value: 52 is 48 + 4, a warning with Yes and No,
// and 68 is 64 + 4, an information box with the same buttons. 4160 is 64 + 4096, and the added
// 4096 changes neither icon nor answer.
TEST(QtMessageBoxService, BoxTypesAndTheirAnswers) {
  struct Case {
    int type;
    QMessageBox::StandardButton press;
    QMessageBox::Icon icon;
    int answer;
  } cases[] = {
      {16, QMessageBox::Ok, QMessageBox::Critical, MB_ANSWER_OK},
      {48, QMessageBox::Ok, QMessageBox::Warning, MB_ANSWER_OK},
      {64, QMessageBox::Ok, QMessageBox::Information, MB_ANSWER_OK},
      {4160, QMessageBox::Ok, QMessageBox::Information, MB_ANSWER_OK},
      {52, QMessageBox::Yes, QMessageBox::Warning, MB_ANSWER_YES},
      {52, QMessageBox::No, QMessageBox::Warning, MB_ANSWER_NO},
      {68, QMessageBox::Yes, QMessageBox::Information, MB_ANSWER_YES},
      {68, QMessageBox::NoButton, QMessageBox::Information, MB_ANSWER_NO},  // closing a question is No
      {0, QMessageBox::Ok, QMessageBox::NoIcon, MB_ANSWER_OK},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    EXPECT_EQ(ShowAndPress(c.type, u"<b>Track</b> 1\nsecond line", c.press, seen), c.answer) << c.type;
    EXPECT_EQ(seen.icon, c.icon) << c.type;
    EXPECT_EQ(seen.caption, QStringLiteral("Korvalin v0.6b12"));
    EXPECT_EQ(seen.text, QStringLiteral("<b>Track</b> 1\nsecond line"));
    EXPECT_EQ(seen.format, Qt::PlainText) << "texts from files are never read as markup";
  }
}

TEST(QtMessageBoxService, QuestionsHaveYesAndNo) {
  EXPECT_EQ(QtMessageBoxService::ButtonOrderOfType(52), (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
  EXPECT_EQ(QtMessageBoxService::ButtonOrderOfType(68), (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
  EXPECT_EQ(QtMessageBoxService::ButtonOrderOfType(4160), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
  // 36 is 32 + 4, the question icon with Yes and No. It is checked through the static function,
  // without showing a box.
  EXPECT_EQ(QtMessageBoxService::IconOfType(36), QMessageBox::Question);
}

TEST(UrlOpener, OnlyWebPagesAndMailLinksAreOpened) {
  // Nothing else connects the fake with OpenUrl: it takes effect by being constructed, and it
  // records each address it is handed.
  testsupport::FakeUrlOpener opener;
  struct Case {
    std::u16string address;
    bool opened;
  } cases[] = {
      {u"http://www.example.org/Korvalin/", true},
      {u"https://example.org/help?x=1", true},
      {u"HTTPS://EXAMPLE.ORG", true},
      {u"mailto:author@example.org", true},
      {u"  https://example.org/  ", true},
      {u"file:///etc/passwd", false},
      {u"javascript:alert(1)", false},
      {u"ftp://example.org/", false},
      {u"smb://server/share", false},
      {u"http://", false},
      {u"mailto:", false},
      {u"/usr/bin/xterm", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    const size_t before = opener.opened.size();
    EXPECT_EQ(OpenUrl(c.address), c.opened) << testsupport::U8(c.address);
    // The return value alone isn't enough: a refused address must not reach the opener at all, so
    // the list may grow by one only for an accepted address.
    EXPECT_EQ(opener.opened.size(), before + (c.opened ? 1 : 0)) << testsupport::U8(c.address);
  }
  opener.result = false;
  EXPECT_FALSE(OpenUrl(u"https://example.org/")) << "the opener's failure is reported";
}

// Without a browser (the opener fails) or for an address that may not be opened, a
// warning box says so and shows the address for copying; an empty address says nothing.
TEST(UrlOpener, AnAddressThatCannotBeOpenedIsShownInABox) {
  testsupport::FakeUrlOpener opener;
  opener.result = false;
  testsupport::FakeMessageBoxService boxes;
  testsupport::ScopedMessageBoxService installed(&boxes);
  // The two addresses fail for different reasons: the first is allowed but the opener fails, the
  // second is refused for its scheme. Both must lead to the same kind of box.
  for (const std::u16string address : {u"https://example.org/help/", u"file:///etc/passwd"}) {
    const size_t before = boxes.Count();
    EXPECT_FALSE(OpenUrl(address));
    ASSERT_EQ(boxes.Count(), before + 1) << testsupport::U8(address);
    const auto shown = boxes.Calls().back();
    // The address has to stand in a paragraph of its own, with a blank line before and after it.
    EXPECT_NE(shown.text.find(u"\n\n" + address + u"\n\n"), std::u16string::npos) << testsupport::U8(shown.text);
    EXPECT_EQ(shown.type, 48);
  }
  // An address of spaces counts as empty, so the count stays at the two boxes from the loop above.
  EXPECT_FALSE(OpenUrl(u"  "));
  EXPECT_EQ(boxes.Count(), 2u);
  opener.result = true;
  EXPECT_TRUE(OpenUrl(u"https://example.org/"));
  EXPECT_EQ(boxes.Count(), 2u);
}

// The box's text can be selected, so the address can be copied from it.
TEST(QtMessageBoxService, TheTextOfABoxCanBeSelected) {
  // Show doesn't return until the box is closed, so the timer both makes the check and accepts the
  // box.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) {
        EXPECT_TRUE(box->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        box->accept();
      }
    }
  });
  QtMessageBoxService service;
  service.Show(nullptr, u"Korvalin", u"https://example.org/", 48);
}

// A small box is as wide as its caption needs in the title bar: the caption in bold beside
// the bar's icon and its three buttons, each at least a line of the caption high; a caption
// wider than the screen leaves the box within the screen.
TEST(QtMessageBoxService, ABoxShowsItsWholeCaptionWithinTheScreen) {
  struct Case {
    std::u16string caption;
    bool fits;
  };
  // The second caption, 400 wide letters, is there to exceed the screen; for it only the upper
  // limit is checked.
  const Case cases[] = {{u"Korvalin v0.6b12", true}, {std::u16string(400, u'W'), false}};
  for (const Case& c : cases) {
    int width = 0;
    int inner = 0;
    int needed = 0;
    int screen = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      QFont title = QApplication::font("QMdiSubWindowTitleBar");
      title.setBold(true);
      const QFontMetrics metrics(title);
      width = box->frameGeometry().width();
      inner = box->width();
      // The four line heights stand for one icon and three buttons. A caption 120 pixels wide in a
      // font 15 pixels high needs 120 + 4 * 15 = 180 pixels.
      needed = metrics.horizontalAdvance(box->windowTitle()) + 4 * metrics.height();
      screen = box->screen()->availableGeometry().width();
      box->accept();
    });
    QtMessageBoxService service;
    service.Show(nullptr, c.caption, u"Done", 64);
    // The width is still 0 if the timer found no box, and the comparison with the screen below
    // would then pass without having measured anything.
    ASSERT_GT(width, 0);
    if (c.fits) {
      EXPECT_GE(width, needed);
    }
    EXPECT_LE(inner, screen);
  }
}

TEST(ChooseFolder, AChoiceGetsATrailingSlashACancelLeavesThePath) {
  testsupport::FakeFileChooser chooser;
  // The answers are used up in order: a folder without a trailing slash, one that already has it
  // and must not get a second, and nullopt for a cancel.
  chooser.answers = {std::u16string(u"/music/out"), std::u16string(u"/music/out/"), std::nullopt};
  QWidget owner;
  std::u16string path = u"/start/";
  EXPECT_TRUE(ChooseFolder(&owner, u"Output folder", path));
  EXPECT_EQ(path, u"/music/out/");
  EXPECT_TRUE(ChooseFolder(&owner, u"Output folder", path));
  EXPECT_EQ(path, u"/music/out/");
  EXPECT_FALSE(ChooseFolder(&owner, u"Output folder", path));
  EXPECT_EQ(path, u"/music/out/");
  ASSERT_EQ(chooser.asked.size(), 3u);
  EXPECT_EQ(chooser.asked[0].owner, &owner);
  EXPECT_EQ(chooser.asked[0].title, u"Output folder");
  // The path passed in is also the folder where the chooser starts.
  EXPECT_EQ(chooser.asked[0].start, u"/start/");
}

// The input alternates descriptions and pattern lists, separated by "|". In the result the
// patterns stand in brackets after the description, separated by spaces: "Text|*.txt" becomes
// "Text (*.txt)". Brackets already in the description are not doubled, a trailing ";" adds no
// empty pattern, and a description without patterns is dropped.
TEST(FileChooser, FiltersInQtsForm) {
  struct Case {
    std::u16string filter;
    QString expected;
  } cases[] = {
      {u"All supported files (*.cue;*.xmcd)|*.cue;*.xmcd|CUE sheet file (*.cue)|*.cue|Freedb file format (*.xmcd)|*.xmcd",
       "All supported files (*.cue *.xmcd);;CUE sheet file (*.cue);;Freedb file format (*.xmcd)"},
      {u"All supported audio file (*.mp3;*.wav;)|*.mp3;*.wav;", "All supported audio file (*.mp3 *.wav)"},
      {u"Text|*.txt", "Text (*.txt)"},
      {u"", ""},
      {u"Dangling description", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.filter), c.expected) << testsupport::U8(c.filter);
}

TEST(FakeClock, MovesOnlyWhenMoved) {
  testsupport::FakeClock clock;
  const auto start = GetClock().Steady();
  clock.Advance(std::chrono::milliseconds(1500));
  // The difference is compared for equality, which works only because no real time enters the fake
  // clock.
  EXPECT_EQ(GetClock().Steady() - start, std::chrono::milliseconds(1500));
}

TEST(QtMessageBoxService, TheProgramsBoxesComeFromTheUiThreadForAWorker) {
  // The box runs its own event loop on this thread; a timer there answers it.
  bool boxOnUiThread = false;
  // The timer repeats because the box appears only once the worker's request has reached this
  // thread; ticks before that find no box and do nothing.
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxOnUiThread = box->thread() == QApplication::instance()->thread();
      box->button(QMessageBox::No)->click();
    }
  });
  answerer.start(5);
  // 0 means "not answered yet", so the wait below relies on the answer codes being different from
  // 0.
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = ProgramMessageBoxes().Show(nullptr, u"Korvalin", u"From the work", 68); });
  // Joining at once would block the very thread that has to show the box, and the worker would
  // wait for ever. The join comes after the answer has arrived.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return answer.load() != 0; }));
  worker.join();
  EXPECT_TRUE(boxOnUiThread);
  EXPECT_EQ(answer.load(), MB_ANSWER_NO);
}
