/*
 * Lays out a fixed-size dialog in code and drives it from one repeating timer and the mouse
 * signals of its labels. The constructor reads the credits, builds the widgets, connects them,
 * adds the flags and shows a first credit, in that order, because each step uses what the earlier
 * ones made. Timer ticks and flag clicks both end in ShowGreeting, which fills the card and stores
 * a credit index, or -1, in the LinkTag property of the mail and page controls. Hover and click
 * handlers read that tag back, so the tag decides whether a control acts as a link. One index
 * means the same credit in Greetings, FlagImages and CurrentGreeting.
 */
#include "app/about/TAbout.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "app/about/AboutAddresses.h"
#include "app/about/AboutPictures.h"
#include "app/about/TAboutTexts.h"
#include "app/program/AppValues.h"
#include "app/program/FlagPicture.h"
#include "app/program/QtText.h"
#include "app/services/Clock.h"
#include "app/services/UrlOpener.h"
#include "app/widgets/ClickableLabel.h"
#include "app/widgets/NamedWidget.h"
#include "baselib/TrimText.h"
#include "language/TheLanguage.h"

namespace {

// Milliseconds. The opening credit stays for 4 s, then ScorriTimer switches to 5 s; after a click
// on a flag the chosen credit stays for 15 s before the 5 s rhythm returns.
constexpr int kFirstInterval = 4000;
constexpr int kInterval = 5000;
constexpr int kAfterFlagClick = 15000;

// The design's places, in pixels.
constexpr int kWidth = 480;
// Row i of the link lines starts at 62 + i * 22, so the donation row, row 5, starts at 172.
constexpr int kRowsTop = 62;
constexpr int kRowHeight = 22;
constexpr int kPictureLeft = 24;
constexpr int kCaptionLeft = 46;
constexpr int kValueLeft = 124;
constexpr int kGridTop = 244;
constexpr int kMinFlagRows = 3;
constexpr int kCardLeft = 184;
// 480 - 184 - 24 = 272, which leaves the same 24 pixel margin on the right as kPictureLeft leaves
// on the left.
constexpr int kCardWidth = kWidth - kCardLeft - 24;
constexpr int kCardHeight = 132;

// The engine is held by a shared pointer because std::function copies its callable: copies then
// continue one sequence instead of each repeating it. Results lie in 0 to 32767.
std::function<int()> ClockSeededRandom() {
  auto engine =
      std::make_shared<std::minstd_rand>(static_cast<unsigned>(GetClock().Wall().time_since_epoch().count()));
  return [engine] { return static_cast<int>((*engine)() % 32768); };
}

// The label is sized to its text before it is returned, so a caller can place the next widget from
// its geometry, as BuildLayout does for LBL_Forum. A later change of text or font needs another
// adjustSize.
template <class Label>
Label* PlaceLabel(QWidget* parent, const char* name, std::u16string_view text, int left, int top) {
  auto* label = MakeNamed<Label>(parent, name);
  label->setText(ToQString(text));
  label->adjustSize();
  label->move(left, top);
  return label;
}

// The widget takes the picture's size, so a null pixmap gives an empty widget that the caller must
// resize, as happens with IMG_Nickname.
QLabel* PlacePicture(QWidget* parent, const char* name, const QPixmap& picture, int left, int top) {
  auto* image = MakeNamed<QLabel>(parent, name);
  image->setPixmap(picture);
  image->setGeometry(left, top, picture.width(), picture.height());
  return image;
}

ClickableLabel* PlaceClickablePicture(QWidget* parent, const char* name, const QPixmap& picture, int left, int top) {
  auto* image = MakeNamed<ClickableLabel>(parent, name);
  image->setPixmap(picture);
  image->setGeometry(left, top, picture.width(), picture.height());
  return image;
}

// Changes a copy of the label's own font, so that bold and underline can be set independently of
// each other.
void SetUnderline(QLabel* label, bool underline) {
  QFont font = label->font();
  font.setUnderline(underline);
  label->setFont(font);
}

void SetBold(QLabel* label, bool bold) {
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
}

// A label without the property reads as 0, not as -1, and would count as a link to the first
// credit. Controls that start without a link therefore need an explicit -1.
int TagOf(const QObject* label) { return label->property(LinkTag).toInt(); }

void OpenAddress(std::u16string_view address) { OpenUrl(std::u16string(address)); }

// The address passes through MailUrl at the moment of opening; one that it rejects opens nothing.
void OpenMail(std::u16string_view address) {
  if (const QUrl url = MailUrl(address); url.isValid()) OpenUrl(url);
}

}  // namespace

TAbout::TAbout(QWidget* owner, std::function<int()> random)
    : QDialog(owner), random_(random ? std::move(random) : ClockSeededRandom()) {
  setObjectName(QStringLiteral("About"));
  back_ = AboutBackTile();
  homeEnabled_ = HomePicture(true);
  homeDisabled_ = HomePicture(false);
  mailEnabled_ = MailPicture(true);
  mailDisabled_ = MailPicture(false);
  placeEnabled_ = LocationPicture(true);
  placeDisabled_ = LocationPicture(false);

  // Must come before BuildLayout, which sizes the flag frame from GreetCount.
  Greetings = ReadGreetings(TheLanguage.get());
  GreetCount = static_cast<int>(Greetings.size());
  BuildLayout();
  ConnectLinks();
  // Must come before ShowGreeting, which takes the size of the selection frame from the flag
  // widgets.
  BuildFlagGrid();
  if (GreetCount > 0) {
    ShowGreeting(RandomGreeting(GreetCount, random_));
    // The picture beside the translator's name is the same for every credit, so it is set once
    // here; without credits it stays blank and the selection frame stays hidden.
    IMG_Nickname->setPixmap(IMG_FixCoder->pixmap());
    SEL_Flag->show();
  }
  FormCreate();
  // Started even without credits; ScorriTimer then finds no next credit and changes nothing.
  Scorri->start(kFirstInterval);
  SetDonationAddress(std::u16string(DonationAddress));
}

// The flags are deleted while the dialog still exists. Each one leaves its parent's child list
// when deleted, so QObject's own clean-up does not delete it again.
TAbout::~TAbout() {
  Scorri->stop();
  FreeFlagGrid();
}

void TAbout::BuildLayout() {
  // The frames first, so that the pictures and texts lie on them.
  const int flagRows = std::max(FlagRows(GreetCount), kMinFlagRows);
  // Sibling widgets stack in the order of creation. The frames made here, and SEL_Flag with them,
  // therefore stay beneath the flags that BuildFlagGrid adds later, and do not take their clicks.
  REC_Flags = MakeNamed<QFrame>(this, "REC_Flags");
  REC_Flags->setFrameStyle(QFrame::Box | QFrame::Plain);
  // Three rows of six flags give 6 * 22 + 12 = 144 by 3 * 22 + 12 = 78 pixels. The right edge is
  // then near 168, which leaves 16 pixels before the card at 184.
  REC_Flags->setGeometry(kPictureLeft, kGridTop, FlagsPerRow * FlagPitch + 12, flagRows * FlagPitch + 12);
  Shape1 = MakeNamed<QFrame>(this, "Shape1");
  Shape1->setStyleSheet(
      QStringLiteral("QFrame#Shape1 { background: #fffdf6; border: 1px solid #b8ae98; border-radius: 6px; }"));
  Shape1->setGeometry(kCardLeft, kGridTop, kCardWidth, kCardHeight);
  SEL_Flag = MakeNamed<QFrame>(this, "SEL_Flag");
  SEL_Flag->setStyleSheet(QStringLiteral("QFrame#SEL_Flag { border: 2px solid #d04020; }"));
  SEL_Flag->hide();

  LBL_Title = PlaceLabel<ClickableLabel>(this, "LBL_Title", AppTitle(), 0, 16);
  QFont title = LBL_Title->font();
  title.setBold(true);
  title.setPointSize(title.pointSize() + 5);
  LBL_Title->setFont(title);
  // The larger bold font needs more room than PlaceLabel measured. The x positions of the title
  // and its icons are provisional until FormCreate centres them.
  LBL_Title->adjustSize();
  ICO_L = PlacePicture(this, "ICO_L", ProgramIconPicture(), 0, 10);
  ICO_R = PlacePicture(this, "ICO_R", ProgramIconPicture(), 0, 10);

  const auto row = [](int i) { return kRowsTop + i * kRowHeight; };
  IMG_FixHomepage = PlacePicture(this, "IMG_FixHomepage", homeEnabled_, kPictureLeft, row(0));
  LBL_FixHomepage = PlaceLabel<QLabel>(this, "LBL_FixHomepage", AboutTexts::Homepage, kCaptionLeft, row(0));
  LBL_Homepage = PlaceLabel<ClickableLabel>(this, "LBL_Homepage", HomePageAddress, kValueLeft, row(0));
  // Placed from the measured right edge of LBL_Homepage, which must therefore be created first.
  LBL_Forum = PlaceLabel<ClickableLabel>(this, "LBL_Forum", AboutTexts::Forum,
                                         LBL_Homepage->geometry().right() + 8, row(0));
  IMG_FixSoftware = PlacePicture(this, "IMG_FixSoftware", homeEnabled_, kPictureLeft, row(1));
  LBL_FixSofware = PlaceLabel<QLabel>(this, "LBL_FixSofware", AboutTexts::Software, kCaptionLeft, row(1));
  LBL_Sofware = PlaceLabel<ClickableLabel>(this, "LBL_Sofware", ProgramPageAddress, kValueLeft, row(1));
  IMG_FixCoder = PlacePicture(this, "IMG_FixCoder", CoderPicture(), kPictureLeft, row(2));
  LBL_FixCoder = PlaceLabel<QLabel>(this, "LBL_FixCoder", AboutTexts::Coder, kCaptionLeft, row(2));
  LBL_Coder = PlaceLabel<ClickableLabel>(this, "LBL_Coder", AboutTexts::CoderName, kValueLeft, row(2));
  IMG_FixEmail = PlacePicture(this, "IMG_FixEmail", mailEnabled_, kPictureLeft, row(3));
  LBL_FixEmail = PlaceLabel<QLabel>(this, "LBL_FixEmail", AboutTexts::Email, kCaptionLeft, row(3));
  LBL_Email = PlaceLabel<ClickableLabel>(this, "LBL_Email", MakerMailAddress, kValueLeft, row(3));
  LBL_GPL = PlaceLabel<ClickableLabel>(this, "LBL_GPL", AboutTexts::Licence, kValueLeft, row(4));

  IMG_Donate = PlaceClickablePicture(this, "IMG_Donate", DonatePicture(), kPictureLeft, row(5) + 6);
  int cardLeft = IMG_Donate->geometry().right() + 10;
  for (int card = 0; card < 4; ++card) {
    // Cards 0 to 3 become Image5 to Image8. Each card is placed from the right edge of the one
    // before, so pictures of different widths keep the same gap.
    const QByteArray name = "Image" + QByteArray::number(card + 5);
    ClickableLabel* image = PlaceClickablePicture(this, name.constData(), PaymentCardPicture(card), cardLeft, row(5) + 7);
    CardImages.push_back(image);
    cardLeft = image->geometry().right() + 6;
  }
  Label1 = PlaceLabel<QLabel>(this, "Label1", AboutTexts::Thanks, kPictureLeft, kGridTop - 20);

  // The credit card: the flag, the language's name and the flag again above four lines.
  const int inner = kCardLeft + 10;
  const int cardTop = kGridTop + 10;
  IMG_FlagL = PlacePicture(this, "IMG_FlagL", NoFlagPicture(), inner, cardTop);
  // Assumes a flag 18 pixels wide: 184 + 272 - 10 - 18 = 428. ShowGreeting works out the place
  // again from the real width.
  IMG_FlagR = PlacePicture(this, "IMG_FlagR", NoFlagPicture(), kCardLeft + kCardWidth - 10 - 18, cardTop);
  LBL_Nazione = MakeNamed<QLabel>(this, "LBL_Nazione");
  LBL_Nazione->setAlignment(Qt::AlignCenter);
  // Runs from 218 to 422, which leaves 6 pixels to an 18 pixel flag on either side.
  LBL_Nazione->setGeometry(inner + 24, cardTop - 3, kCardWidth - 68, 18);
  SetBold(LBL_Nazione, true);
  const auto line = [cardTop](int i) { return cardTop + 28 + i * kRowHeight; };
  const int textLeft = inner + 22;
  const int textWidth = kCardWidth - 42;
  // The pixmap is still null, so the size is set by hand; the constructor supplies the picture
  // once there is a credit.
  IMG_Nickname = PlacePicture(this, "IMG_Nickname", QPixmap(), inner, line(0));
  IMG_Nickname->resize(16, 16);
  LBL_Nickname = MakeNamed<QLabel>(this, "LBL_Nickname");
  IMG_Localita = PlacePicture(this, "IMG_Localita", placeDisabled_, inner, line(1));
  LBL_Localita = MakeNamed<QLabel>(this, "LBL_Localita");
  IMG_Mail = PlaceClickablePicture(this, "IMG_Mail", mailDisabled_, inner, line(2));
  LBL_Mail = MakeNamed<ClickableLabel>(this, "LBL_Mail");
  IMG_Sito = PlaceClickablePicture(this, "IMG_Sito", homeDisabled_, inner, line(3));
  LBL_Sito = MakeNamed<ClickableLabel>(this, "LBL_Sito");
  int i = 0;
  // The casts give the braced list a single element type, which the range loop needs.
  for (QLabel* label : {LBL_Nickname, LBL_Localita, static_cast<QLabel*>(LBL_Mail), static_cast<QLabel*>(LBL_Sito)})
    label->setGeometry(textLeft, line(i++), textWidth, 16);
  // With -1 these four are plain text and pictures until ShowGreeting assigns a credit, and remain
  // so when there is none.
  for (ClickableLabel* label : {IMG_Mail, LBL_Mail, IMG_Sito, LBL_Sito}) {
    label->setProperty(LinkTag, -1);
    label->setCursor(Qt::ArrowCursor);
  }

  Scorri = new QTimer(this);
  Scorri->setObjectName(QStringLiteral("Scorri"));

  // The lower of the two frames sets the height. Up to five flag rows the card is lower, with its
  // bottom at 375 and a window height of 393; six rows reach 387 and give 405.
  const int bottom = std::max(REC_Flags->geometry().bottom(), Shape1->geometry().bottom());
  setFixedSize(kWidth, bottom + 18);
}

// Needs the widgets and the timer from BuildLayout, and runs once: a second run would connect each
// signal twice. The flags are connected in BuildFlagGrid instead, since they can be rebuilt.
void TAbout::ConnectLinks() {
  const std::pair<ClickableLabel*, void (TAbout::*)()> links[] = {
      {LBL_Title, &TAbout::LBL_TitleClick}, {LBL_Homepage, &TAbout::LBL_HomepageClick},
      {LBL_Sofware, &TAbout::LBL_SofwareClick}, {LBL_Coder, &TAbout::LBL_CoderClick},
      {LBL_Email, &TAbout::LBL_EmailClick}, {LBL_Forum, &TAbout::LBL_ForumClick},
      {LBL_GPL, &TAbout::LBL_GPLClick}};
  const QColor linkColour(0x10, 0x40, 0xA0);
  for (const auto& [label, click] : links) {
    // Here 0 only means "is a link", so that LinkEnter and LinkLeave underline the label; it is no
    // credit index.
    label->setProperty(LinkTag, 0);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, linkColour);
    label->setPalette(palette);
    connect(label, &ClickableLabel::clicked, this, click);
    connect(label, &ClickableLabel::entered, this, [this, label] { LinkEnter(label); });
    connect(label, &ClickableLabel::left, this, [this, label] { LinkLeave(label); });
  }
  for (ClickableLabel* image : CardImages) connect(image, &ClickableLabel::clicked, this, &TAbout::IMG_DonateClick);
  connect(IMG_Donate, &ClickableLabel::clicked, this, &TAbout::IMG_DonateClick);
  // Only the texts react to hovering, while a click works on both text and picture.
  for (ClickableLabel* label : {LBL_Mail, LBL_Sito}) {
    connect(label, &ClickableLabel::entered, this, [this, label] { SchedaMouseEnter(label); });
    connect(label, &ClickableLabel::left, this, [this, label] { SchedaMouseLeave(label); });
  }
  for (ClickableLabel* label : {LBL_Mail, IMG_Mail}) connect(label, &ClickableLabel::clicked, this, &TAbout::LBL_MailClick);
  for (ClickableLabel* label : {LBL_Sito, IMG_Sito}) connect(label, &ClickableLabel::clicked, this, &TAbout::LBL_SitoClick);
  connect(Scorri, &QTimer::timeout, this, &TAbout::ScorriTimer);
}

// Centres the title from the dialog's width, so it must follow setFixedSize in BuildLayout. A
// title 200 pixels wide starts at (480 - 200) / 2 = 140; the left icon then ends 10 pixels before
// it and the right one starts at 350, both centred on the title's height.
void TAbout::FormCreate() {
  LBL_Title->setText(ToQString(AppTitle()));
  LBL_Title->adjustSize();
  const int left = (width() - LBL_Title->width()) / 2;
  LBL_Title->move(left, LBL_Title->y());
  const int middle = LBL_Title->y() + LBL_Title->height() / 2;
  ICO_L->move(left - 10 - ICO_L->width(), middle - ICO_L->height() / 2);
  ICO_R->move(left + LBL_Title->width() + 10, middle - ICO_R->height() / 2);
}

void TAbout::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Tiling starts from the dialog's corner even when only part is repainted, so the pattern stays
  // aligned.
  painter.drawTiledPixmap(rect(), back_);
}

// Frees the old flags first, so it can be called again after Greetings and GreetCount change
// together.
void TAbout::BuildFlagGrid() {
  FreeFlagGrid();
  for (int i = 0; i < GreetCount; ++i) {
    const QPixmap flag = FlagPicture(Greetings[static_cast<size_t>(i)].FlagFile);
    auto* image = new ClickableLabel(this);
    image->setObjectName(QStringLiteral("IMG_Flag%1").arg(i));
    image->setPixmap(flag);
    // The place is in dialog coordinates, because the flags are children of the dialog and not of
    // REC_Flags. The widget is as large as its flag, so the gaps between flags are not clickable.
    image->setGeometry(QRect(FlagPlace(i, REC_Flags->pos()), flag.size()));
    image->setProperty(LinkTag, i);
    image->setToolTip(ToQString(Greetings[static_cast<size_t>(i)].Name));
    connect(image, &ClickableLabel::clicked, this, [this, i] { FlagClick(i); });
    // A child added to a window that is already visible stays hidden until shown, which matters
    // when the grid is rebuilt.
    image->show();
    FlagImages.push_back(image);
  }
}

// Deletes at once, so it must not be called from a slot of a flag's own clicked signal. Clearing
// the list makes ShowGreeting fall back on the picture's size instead of using dead pointers.
void TAbout::FreeFlagGrid() {
  for (ClickableLabel* image : FlagImages) delete image;
  FlagImages.clear();
}

// Picture and text receive the same tag, so a click on either leads to the same credit.
void TAbout::ShowCreditLink(ClickableLabel* picture, ClickableLabel* label, const QPixmap& shown,
                            const std::u16string& text, int tag) {
  picture->setPixmap(shown);
  label->setText(ToQString(text));
  const bool link = tag != -1;
  SetUnderline(label, link);
  for (ClickableLabel* control : {picture, label}) {
    control->setProperty(LinkTag, tag);
    control->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

void TAbout::ShowGreeting(int index) {
  // An index out of range leaves the card and CurrentGreeting as they were.
  if (index < 0 || index >= GreetCount) return;
  const TGreetInfo& greeting = Greetings[static_cast<size_t>(index)];
  CurrentGreeting = index;
  const QPixmap flag = FlagPicture(greeting.FlagFile);
  const QSize flagSize = index < static_cast<int>(FlagImages.size()) ? FlagImages[static_cast<size_t>(index)]->size()
                                                                      : flag.size();
  // Eight pixels larger than the flag and moved out by four, so the margin is equal on all sides:
  // an 18 by 12 flag gets a frame of 26 by 20.
  SEL_Flag->setGeometry(QRect(FlagSelectionPlace(index, REC_Flags->pos()), flagSize + QSize(8, 8)));
  IMG_FlagL->setPixmap(flag);
  IMG_FlagL->resize(flag.size());
  IMG_FlagR->setPixmap(flag);
  // Keeps the right margin constant for flags of differing width: the card's right edge is 455, so
  // an 18 pixel flag starts at 455 - 9 - 18 = 428 and a 24 pixel one at 422.
  IMG_FlagR->setGeometry(Shape1->geometry().right() - 9 - flag.width(), IMG_FlagR->y(), flag.width(), flag.height());
  LBL_Nazione->setText(ToQString(greeting.Name));
  LBL_Nickname->setText(ToQString(greeting.AuthorName));

  // Trimming only decides whether there is a text; the label shows the text untrimmed.
  const bool located = !TrimText(greeting.AuthorLocation).empty();
  LBL_Localita->setText(ToQString(located ? greeting.AuthorLocation : std::u16string(AboutTexts::None)));
  IMG_Localita->setPixmap(located ? placeEnabled_ : placeDisabled_);

  // An address that may not be opened is still shown, as plain text.
  const std::u16string none(AboutTexts::None);
  if (TrimText(greeting.AuthorMail).empty()) {
    ShowCreditLink(IMG_Mail, LBL_Mail, mailDisabled_, none, -1);
  } else {
    // The check only picks the link look. A click builds the URL from the stored text again, not
    // from the label, whose characters InAnsiCodePage may have replaced.
    const bool opens = MailUrl(greeting.AuthorMail).isValid();
    ShowCreditLink(IMG_Mail, LBL_Mail, mailEnabled_, InAnsiCodePage(greeting.AuthorMail), opens ? index : -1);
  }
  if (TrimText(greeting.AuthorPage).empty()) {
    ShowCreditLink(IMG_Sito, LBL_Sito, homeDisabled_, none, -1);
  } else {
    const bool opens = TranslatorPageUrl(greeting.AuthorPage).isValid();
    ShowCreditLink(IMG_Sito, LBL_Sito, homeEnabled_, InAnsiCodePage(greeting.AuthorPage), opens ? index : -1);
  }
}

void TAbout::LinkEnter(ClickableLabel* label) {
  if (TagOf(label) != -1) SetUnderline(label, true);
}

void TAbout::LinkLeave(ClickableLabel* label) {
  if (TagOf(label) != -1) SetUnderline(label, false);
}

void TAbout::LBL_TitleClick() { OpenAddress(ProgramPageAddress); }
void TAbout::LBL_GPLClick() { OpenAddress(LicencePageAddress); }
void TAbout::LBL_HomepageClick() { OpenAddress(HomePageAddress); }
void TAbout::LBL_ForumClick() { OpenAddress(ForumAddress); }
void TAbout::LBL_SofwareClick() { OpenAddress(ProgramPageAddress); }
void TAbout::LBL_CoderClick() { OpenAddress(MakerPageAddress); }
void TAbout::LBL_EmailClick() { OpenMail(MakerMailAddress); }
// Reads donation_ at the click, so a changed address needs no new connection.
void TAbout::IMG_DonateClick() { OpenAddress(donation_); }

// The pictures are hidden for an address that OpenableUrl rejects as well as for an empty one.
// Their places are fixed, so nothing else moves.
void TAbout::SetDonationAddress(std::u16string address) {
  donation_ = std::move(address);
  const bool shown = OpenableUrl(donation_).isValid();
  IMG_Donate->setVisible(shown);
  for (ClickableLabel* image : CardImages) image->setVisible(shown);
}

void TAbout::FlagClick(int index) {
  Scorri->stop();
  ShowGreeting(index);
  // This also replaces the timer's interval, which stays at 15 s until the next tick sets it back.
  Scorri->start(kAfterFlagClick);
}

void TAbout::ScorriTimer() {
  const std::optional<int> next = NextGreeting(CurrentGreeting, GreetCount, random_);
  // With fewer than two credits the card and the interval stay unchanged.
  if (!next) return;
  // Setting the interval of a running timer restarts it, so the new credit gets its full 5 s.
  Scorri->setInterval(kInterval);
  ShowGreeting(*next);
}

void TAbout::SchedaMouseEnter(ClickableLabel* label) {
  // A text that opens nothing neither turns bold nor halts the change of credits.
  if (TagOf(label) == -1) return;
  SetBold(label, true);
  Scorri->stop();
}

// Needs no tag check: on a plain text the font is already regular and the timer still runs. A
// halted timer restarts with its last interval in full, so after a flag click the wait is again 15
// s.
void TAbout::SchedaMouseLeave(ClickableLabel* label) {
  SetBold(label, false);
  // Starting a running timer would restart its count.
  if (!Scorri->isActive()) Scorri->start();
}

// Serves the picture too, as both carry the same tag. The range check also turns away -1, so a
// plain text does nothing when clicked.
void TAbout::LBL_MailClick() {
  const int tag = TagOf(LBL_Mail);
  if (tag < 0 || tag >= GreetCount) return;
  OpenMail(Greetings[static_cast<size_t>(tag)].AuthorMail);
}

void TAbout::LBL_SitoClick() {
  const int tag = TagOf(LBL_Sito);
  if (tag < 0 || tag >= GreetCount) return;
  // Parsed again at the click, so the stored page opens only if TranslatorPageUrl accepts it.
  if (const QUrl url = TranslatorPageUrl(Greetings[static_cast<size_t>(tag)].AuthorPage); url.isValid())
    OpenUrl(url);
}
