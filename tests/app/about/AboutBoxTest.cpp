// The About box over temporary language folders, with a fake clock, a scripted random
// source and a recording URL opener: the credits, the flag grid, the rotation timer, the
// translators' links and the fixed links.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/about/AboutAddresses.h"
#include "app/about/AboutPictures.h"
#include "app/about/AboutRules.h"
#include "app/about/TAbout.h"
#include "app/program/FlagPicture.h"
#include "app/program/QtText.h"
#include "app/widgets/ClickableLabel.h"
#include "language/Language.h"
#include "language/TheLanguage.h"
#include "platform/FilePaths.h"
#include "platform/ProfileFile.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/TestLanguages.h"

namespace {

using testsupport::LanguageValue;

// Answers from a script, then 0 for ever.
std::function<int()> Script(std::deque<int> values) {
  // The queue sits behind a shared_ptr because std::function copies its callable: all copies then
  // draw from one sequence instead of each starting again at the first value.
  auto queue = std::make_shared<std::deque<int>>(std::move(values));
  return [queue] {
    if (queue->empty()) return 0;
    const int value = queue->front();
    queue->pop_front();
    return value;
  };
}

// The members are built before a test's body and destroyed after it, so the languages, the opener
// and the clock outlive each window that a test makes on its stack.
class AboutBox : public ::testing::Test {
protected:
  // Languages "Lang1" ... "LangN" beside English, each with its translator's data.
  void AddLanguages(int count) {
    for (int i = 1; i <= count; ++i) {
      // Counting from 101 keeps the names at three digits, so text order is number order (a plain
      // "Lang10" would sort before "Lang2"). The tests rely on it: English is credit 0 and
      // translator i is credit i.
      const std::string base = "Lang" + std::to_string(100 + i);
      ProfileFile file(FromFsPath(languages_.folder().path() / "LANG" / (base + ".ini")));
      file.WriteString(u"General", u"Language", testsupport::U16(base));
      file.WriteString(u"General", u"DefaultFont", u"Arial");
      file.WriteString(u"General", u"AuthorName", testsupport::U16("Translator " + std::to_string(i)));
      file.WriteString(u"General", u"AuthorMail", testsupport::U16("t" + std::to_string(i) + "@example.net"));
      file.WriteString(u"General", u"AuthorPage", testsupport::U16("https://t" + std::to_string(i) + ".example.net/"));
    }
    // One scan after the loop is enough for all the written files.
    languages_.language().ScanLanguages();
  }
  // Returns the new language's index, which the tests hand to ShowGreeting. The tests that loop
  // take it afresh in each round.
  int AddTranslator(std::u16string_view mail, std::u16string_view page, std::u16string_view location = u"Turin") {
    return languages_.AddLanguage("Italiano", u"Italiano", 0,
                                  {{u"General", u"AuthorName", u"Traduttore"},
                                   {u"General", u"AuthorMail", mail},
                                   {u"General", u"AuthorPage", page},
                                   {u"General", u"AuthorLocation", location}});
  }
  std::vector<QUrl> Opened() const { return opener_.opened; }

  testsupport::ScopedTestLanguages languages_;
  testsupport::FakeUrlOpener opener_;
  testsupport::FakeClock clock_;
};

TEST_F(AboutBox, OneLanguageShowsItsCreditAndNeverRotates) {
  int draws = 0;
  // The comma expression counts the call and then yields 7, so the test can tell whether the
  // source was asked at all.
  TAbout about(nullptr, [&draws] { return ++draws, 7; });
  ASSERT_EQ(about.GreetCount, 1);
  EXPECT_EQ(about.CurrentGreeting, 0);
  EXPECT_EQ(about.LBL_Nazione->text(), QStringLiteral("English / American"));
  EXPECT_EQ(about.LBL_Nickname->text(), QStringLiteral("Korvalin developers"));
  EXPECT_EQ(about.LBL_Localita->text(), QStringLiteral("Lisbon, Portugal"));
  EXPECT_FALSE(about.SEL_Flag->isHidden());
  EXPECT_TRUE(about.Scorri->isActive());
  EXPECT_EQ(about.Scorri->interval(), 4000);
  // Opening the box may draw by itself, so the count is taken here and only draws made by the
  // timer would change it.
  const int drawsAtOpening = draws;
  // The timer's handler is called directly instead of waiting. A real change of credit would set
  // the interval to 5000, so the unchanged 4000 below also shows that nothing rotated.
  for (int i = 0; i < 5; ++i) about.ScorriTimer();
  EXPECT_EQ(about.CurrentGreeting, 0);
  EXPECT_EQ(about.Scorri->interval(), 4000);
  EXPECT_EQ(draws, drawsAtOpening) << "nothing is drawn for a single credit";
}

TEST_F(AboutBox, WithoutLanguagesThereIsNoCreditAndTheTimerChangesNothing) {
  // This must come before the window is built. Even the English credit comes from this object, so
  // the count drops to 0, not to 1.
  TheLanguage.reset();
  TAbout about(nullptr, [] { return 3; });
  EXPECT_EQ(about.GreetCount, 0);
  EXPECT_TRUE(about.FlagImages.empty());
  EXPECT_TRUE(about.SEL_Flag->isHidden());
  about.ScorriTimer();
  // -1 means no credit; 0 would be the first language.
  EXPECT_EQ(about.CurrentGreeting, -1);
}

TEST_F(AboutBox, SevenLanguagesMakeTwoRowsTheSeventhFlagStartingTheSecond) {
  AddLanguages(6);
  // The single scripted value is used up by the opening draw: 2 of 7 credits is index 2.
  TAbout about(nullptr, Script({2}));
  ASSERT_EQ(about.FlagImages.size(), 7u);
  const QPoint first = about.FlagImages[0]->pos();
  EXPECT_EQ(first, about.REC_Flags->pos() + QPoint(8, 8));
  // Flags stand six to a row, 22 pixels apart. Index 5 is the last of the first row, 5 * 22 = 110
  // pixels to the right; index 6 is back at the left edge, one row lower.
  EXPECT_EQ(about.FlagImages[5]->pos(), first + QPoint(5 * 22, 0));
  EXPECT_EQ(about.FlagImages[6]->pos(), first + QPoint(0, 22));
  EXPECT_EQ(about.FlagImages[6]->toolTip(), QStringLiteral("Lang106"));
  EXPECT_EQ(about.FlagImages[6]->pixmap().toImage(), NoFlagPicture().toImage()) << "no flag file: the no-flag picture";
  EXPECT_EQ(about.CurrentGreeting, 2) << "the opening credit is drawn";
  // The marker's corner lies 4 pixels left of and above the flag it surrounds.
  EXPECT_EQ(about.SEL_Flag->pos(), about.FlagImages[2]->pos() - QPoint(4, 4));
}

TEST_F(AboutBox, AFlagClickShowsItsCreditAndTheNextChangeComesFifteenSecondsLater) {
  AddLanguages(6);
  // The opening takes the first 0 and the click takes nothing. The first timer call takes the
  // second 0; the next one takes the third 0, rejects it as the current credit and takes 5. The 1
  // stays unused.
  TAbout about(nullptr, Script({0, 0, 0, 5, 1}));
  about.show();
  ASSERT_EQ(about.CurrentGreeting, 0);
  QTest::mouseClick(about.FlagImages[3], Qt::LeftButton);
  EXPECT_EQ(about.CurrentGreeting, 3);
  EXPECT_EQ(about.LBL_Nickname->text(), QStringLiteral("Translator 3"));
  EXPECT_EQ(about.SEL_Flag->pos(), about.FlagImages[3]->pos() - QPoint(4, 4));
  EXPECT_TRUE(about.Scorri->isActive());
  EXPECT_EQ(about.Scorri->interval(), 15000);
  // The time left shows that the 15 seconds run from the click and not from an earlier start. The
  // bound is 14000 because a little time has passed since.
  EXPECT_GT(about.Scorri->remainingTime(), 14000);

  about.ScorriTimer();  // draws 0, which differs from 3
  EXPECT_EQ(about.CurrentGreeting, 0);
  EXPECT_EQ(about.Scorri->interval(), 5000) << "then every five seconds";
  about.ScorriTimer();  // draws 0, the current credit, then 5
  EXPECT_EQ(about.CurrentGreeting, 5);
}

TEST_F(AboutBox, TheInjectedClockSeedsTheDefaultRandomSource) {
  // With 21 credits, two unrelated sequences of five would agree about once in three million runs,
  // so equality below means the same seed.
  AddLanguages(20);
  std::vector<int> firsts;
  for (int run = 0; run < 2; ++run) {
    // Without a second argument the window makes its own random source. Each run builds a new
    // window, so each run seeds anew.
    TAbout about(nullptr);
    std::vector<int> shown = {about.CurrentGreeting};
    for (int i = 0; i < 4; ++i) {
      about.ScorriTimer();
      shown.push_back(about.CurrentGreeting);
    }
    // The first run only records its sequence; the second is compared with it.
    if (run == 0) {
      firsts = shown;
    } else {
      EXPECT_EQ(shown, firsts) << "the same clock, the same credits";
    }
  }
}

TEST_F(AboutBox, AnEmptyAuthorPageShowsNoneBesideTheDisabledPictureAndOpensNothing) {
  // Mail, page and location are all empty here; only the name is given.
  const int italian = AddTranslator(u"", u"", u"");
  TAbout about(nullptr, [] { return 0; });
  // Picks the credit directly; the constant source would have left the box at credit 0.
  about.ShowGreeting(italian);
  // A braced list needs a single element type, so the clickable labels are cast to the plain
  // QLabel pointer of the third.
  for (QLabel* label : {static_cast<QLabel*>(about.LBL_Sito), static_cast<QLabel*>(about.LBL_Mail), about.LBL_Localita})
    EXPECT_EQ(label->text(), QStringLiteral("(none)")) << label->objectName().toStdString();
  EXPECT_EQ(about.IMG_Sito->pixmap().toImage(), HomePicture(false).toImage());
  EXPECT_EQ(about.IMG_Mail->pixmap().toImage(), MailPicture(false).toImage());
  EXPECT_EQ(about.IMG_Localita->pixmap().toImage(), LocationPicture(false).toImage());
  // A tag of -1 marks a label that is no link at present.
  EXPECT_EQ(about.LBL_Sito->property(LinkTag).toInt(), -1);
  EXPECT_FALSE(about.LBL_Sito->font().underline());
  about.show();
  // Both the text and its picture are clickable, so all four must stay silent.
  for (ClickableLabel* link : {about.LBL_Sito, about.IMG_Sito, about.LBL_Mail, about.IMG_Mail})
    QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_TRUE(Opened().empty());
  about.SchedaMouseEnter(about.LBL_Sito);
  EXPECT_TRUE(about.Scorri->isActive()) << "no pause over a label that is no link";
}

TEST_F(AboutBox, OnlyHttpPagesWithAHostAreOpenedOtherPagesAreShownOnly) {
  const std::pair<std::u16string_view, bool> pages[] = {
      {u"file:///usr/bin/xterm", false},
      {u"/usr/bin/xterm", false},
      {u"C:\\Windows\\notepad.exe", false},
      {u"javascript:alert(1)", false},
      {u"http:///no-host", false},
      {u"HTTPS://Translator.example.net/page?id=1", true},
      {u"http://translator.example.net", true},
  };
  for (const auto& [page, opens] : pages) {
    // The opener lives as long as the test, so it is emptied for each page and the counts below
    // concern this round only.
    opener_.opened.clear();
    const int italian = AddTranslator(u"", page);
    // The window is built after the language was added, so that the new credit is among its own.
    TAbout about(nullptr, [] { return 0; });
    about.ShowGreeting(italian);
    // The page is shown as written whether or not it can be opened.
    EXPECT_EQ(about.LBL_Sito->text(), ToQString(page));
    about.LBL_SitoClick();
    const std::string name = testsupport::U8(std::u16string(page));
    // Must stop the test on a wrong count, because the first element is read below.
    ASSERT_EQ(Opened().size(), opens ? 1u : 0u) << name;
    if (opens) {
      EXPECT_EQ(Opened()[0], QUrl(ToQString(page))) << name;
      EXPECT_EQ(about.IMG_Sito->pixmap().toImage(), HomePicture(true).toImage());
      EXPECT_TRUE(about.LBL_Sito->font().underline());
    } else {
      EXPECT_EQ(about.LBL_Sito->property(LinkTag).toInt(), -1) << name;
    }
  }
}

TEST_F(AboutBox, AMailAddressOpensAsAPlainMailLinkAndAHostileOneIsRefused) {
  // A null URL means that the address is refused. "?" and "&" would bring extra mail fields into
  // the link, "%0A" is an encoded line break and "#" starts a fragment. Blanks, tabs and anything
  // but exactly one "@" are refused too.
  const std::pair<std::u16string_view, const char*> addresses[] = {
      {u"traduttore@example.it", "mailto:traduttore@example.it"},
      {u"evil@example.org?attach=/home/user/.ssh/id_rsa", nullptr},
      {u"evil@example.org&attach=x", nullptr},
      {u"evil%0A@example.org", nullptr},
      {u"two words@example.org", nullptr},
      {u"tab\there@example.org", nullptr},
      {u"no-at-sign", nullptr},
      {u"a@b@c", nullptr},
      {u"frag@example.org#x", nullptr},
  };
  for (const auto& [mail, url] : addresses) {
    opener_.opened.clear();
    const int italian = AddTranslator(mail, u"");
    TAbout about(nullptr, [] { return 0; });
    about.ShowGreeting(italian);
    about.LBL_MailClick();
    const std::string name = testsupport::U8(std::u16string(mail));
    if (url != nullptr) {
      ASSERT_EQ(Opened().size(), 1u) << name;
      EXPECT_EQ(Opened()[0].toString(), QString::fromLatin1(url));
    } else {
      EXPECT_TRUE(Opened().empty()) << name;
      // A refused address is not merely ignored on a click: its label is not marked as a link at
      // all.
      EXPECT_EQ(about.LBL_Mail->property(LinkTag).toInt(), -1) << name;
    }
  }
}

TEST_F(AboutBox, ThePointerOverTheTranslatorsLinksPausesTheRotation) {
  const int italian = AddTranslator(u"traduttore@example.it", u"https://example.it/");
  TAbout about(nullptr, [] { return 0; });
  about.ShowGreeting(italian);
  // Each label must stop and restart the timer by itself, so both go through the full enter and
  // leave cycle.
  for (ClickableLabel* label : {about.LBL_Mail, about.LBL_Sito}) {
    about.SchedaMouseEnter(label);
    EXPECT_FALSE(about.Scorri->isActive());
    EXPECT_TRUE(label->font().bold());
    about.SchedaMouseLeave(label);
    EXPECT_TRUE(about.Scorri->isActive());
    EXPECT_FALSE(label->font().bold());
    // ShowGreeting called directly leaves the opening interval of 4000 in place, unlike a flag
    // click, which sets 15000. Leaving the label must restart with that value.
    EXPECT_EQ(about.Scorri->interval(), 4000) << "with its current interval";
  }
}

TEST_F(AboutBox, TheFixedLinksOpenTheirPages) {
  TAbout about(nullptr, [] { return 0; });
  // The window is not shown yet, so isVisible would be false for every child; isVisibleTo tells
  // whether the picture would appear with its parent.
  EXPECT_FALSE(about.IMG_Donate->isVisibleTo(&about)) << "no donation page by default";
  const std::u16string donation = u"https://korvalin.example.org/donate/";
  // Set before the window is shown and clicked; the picture then has an address to open.
  about.SetDonationAddress(donation);
  about.show();
  // The order of the clicks is the order of the expected addresses below. The donation picture and
  // the fourth card both lead to the donation page, hence its two entries at the end.
  for (ClickableLabel* link : {about.LBL_Title, about.LBL_Homepage, about.LBL_Forum, about.LBL_Sofware, about.LBL_Coder,
                               about.LBL_Email, about.LBL_GPL, about.IMG_Donate, about.CardImages[3]})
    QTest::mouseClick(link, Qt::LeftButton);
  const std::vector<std::u16string_view> expected = {
      ProgramPageAddress, HomePageAddress,    ForumAddress,        ProgramPageAddress,  MakerPageAddress,
      u"mailto:morvane@korvalin.example.org", LicencePageAddress, donation,          donation};
  // Stops on a wrong count, since the loop indexes both lists with the same number.
  ASSERT_EQ(Opened().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Opened()[i], QUrl(ToQString(expected[i]))) << i;

  // The fixed links are underlined only under the pointer, whereas a translator's page is
  // underlined all the time and turns bold.
  about.LinkEnter(about.LBL_Homepage);
  EXPECT_TRUE(about.LBL_Homepage->font().underline());
  about.LinkLeave(about.LBL_Homepage);
  EXPECT_FALSE(about.LBL_Homepage->font().underline());
}

TEST_F(AboutBox, TheTitleIsCentredBetweenItsIconsTheSizeIsFixedAndEscCloses) {
  TAbout about(nullptr, [] { return 0; });
  EXPECT_EQ(about.LBL_Title->text(), QStringLiteral("Korvalin v0.6b12"));
  EXPECT_EQ(about.LBL_Title->x(), (about.width() - about.LBL_Title->width()) / 2);
  // QRect's right() is the last pixel inside the rectangle, so 1 is added to get the first one
  // beyond it. The gap to the title is 10 pixels on both sides.
  EXPECT_EQ(about.ICO_L->geometry().right() + 1, about.LBL_Title->x() - 10);
  EXPECT_EQ(about.ICO_R->x(), about.LBL_Title->geometry().right() + 1 + 10);
  // Equal minimum and maximum sizes are what keeps the user from resizing the box.
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  about.show();
  // The key press is sent only once the window is really on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Rejected);
}

TEST_F(AboutBox, MoreThanAHundredLanguagesAllGetACreditAndAFlag) {
  AddLanguages(104);
  // 104 is the highest index of the 105 credits, English included, so the opening draw lands on
  // the last one.
  TAbout about(nullptr, Script({104}));
  ASSERT_EQ(about.GreetCount, 105);
  ASSERT_EQ(about.FlagImages.size(), 105u);
  EXPECT_EQ(about.CurrentGreeting, 104);
  EXPECT_EQ(about.LBL_Nickname->text(), QStringLiteral("Translator 104"));
  // The last flag, index 104, is in the eighteenth row (104 / 6 = 17), 17 * 22 = 374 pixels below
  // the first, and must still lie inside the frame.
  EXPECT_LE(about.FlagImages.back()->geometry().bottom(), about.REC_Flags->geometry().bottom());
  EXPECT_LE(about.REC_Flags->geometry().bottom(), about.height()) << "the box grows with the grid";
}

TEST(AboutRules, TheNextCreditDiffersAndABadSourceNeverHangs) {
  // With one credit or none there is nothing to change to, so the result is empty.
  EXPECT_FALSE(NextGreeting(0, 1, [] { return 0; }));
  EXPECT_FALSE(NextGreeting(-1, 0, [] { return 0; }));
  EXPECT_EQ(NextGreeting(2, 5, Script({2, 12, 4})), 4) << "12 mod 5 is the current one too";
  // The number of draws is limited; after that the credit following the current one is taken, here
  // 1 + 1 = 2.
  EXPECT_EQ(NextGreeting(1, 3, [] { return 1; }), 2) << "a source stuck on the current credit";
  // In C++ -4 % 3 is -1, which would be no index; brought into 0..2 it becomes 2.
  EXPECT_EQ(NextGreeting(0, 3, [] { return -4; }), 2) << "a negative draw stays in range";
  EXPECT_EQ(RandomGreeting(0, [] { return 5; }), -1);
  EXPECT_EQ(FlagRows(0), 0);
  // The row count is rounded up: six flags fill one row and the seventh opens another.
  EXPECT_EQ(FlagRows(6), 1);
  EXPECT_EQ(FlagRows(7), 2);
}

}  // namespace
