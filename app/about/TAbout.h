#pragma once
// The About box: the program's title and links to its pages, and a card that thanks the
// translators, one credit per language, with a grid of the languages' flags and a timer
// that moves from credit to credit. Fixed size; its texts are fixed English texts.
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QPixmap>

#include "app/about/AboutRules.h"

class ClickableLabel;
class QFrame;
class QLabel;
class QTimer;

// The property of a link label that tells which credit it opens; -1 when it opens nothing.
inline constexpr char LinkTag[] = "tag";

class TAbout : public QDialog {
  Q_OBJECT

public:
  // `random` draws the credits (tests pass their own); by default a generator seeded
  // from the clock.
  explicit TAbout(QWidget* owner, std::function<int()> random = {});
  ~TAbout() override;
  // The page the donation pictures open; they are hidden while it is empty.
  void SetDonationAddress(std::u16string address);

  void ShowGreeting(int index);
  void BuildFlagGrid();
  void FreeFlagGrid();

  void FormCreate();
  void LinkEnter(ClickableLabel* label);
  void LinkLeave(ClickableLabel* label);
  void LBL_TitleClick();
  void LBL_GPLClick();
  void LBL_HomepageClick();
  void LBL_ForumClick();
  void LBL_SofwareClick();
  void LBL_CoderClick();
  void LBL_EmailClick();
  void IMG_DonateClick();
  void FlagClick(int index);
  void ScorriTimer();
  void SchedaMouseEnter(ClickableLabel* label);
  void SchedaMouseLeave(ClickableLabel* label);
  void LBL_MailClick();
  void LBL_SitoClick();

  std::vector<ClickableLabel*> FlagImages;
  int CurrentGreeting = -1;
  int GreetCount = 0;
  std::vector<TGreetInfo> Greetings;

  QLabel* ICO_L;
  ClickableLabel* LBL_Title;
  QLabel* ICO_R;
  QLabel* IMG_FixHomepage;
  QLabel* LBL_FixHomepage;
  ClickableLabel* LBL_Homepage;
  ClickableLabel* LBL_Forum;
  QLabel* IMG_FixSoftware;
  QLabel* LBL_FixSofware;
  ClickableLabel* LBL_Sofware;
  QLabel* IMG_FixCoder;
  QLabel* LBL_FixCoder;
  ClickableLabel* LBL_Coder;
  QLabel* IMG_FixEmail;
  QLabel* LBL_FixEmail;
  ClickableLabel* LBL_Email;
  ClickableLabel* LBL_GPL;
  ClickableLabel* IMG_Donate;
  std::vector<ClickableLabel*> CardImages;  // Image5 ... Image8
  QLabel* Label1;
  QFrame* REC_Flags;
  QFrame* SEL_Flag;
  QFrame* Shape1;
  QLabel* IMG_FlagL;
  QLabel* LBL_Nazione;
  QLabel* IMG_FlagR;
  QLabel* IMG_Nickname;
  QLabel* LBL_Nickname;
  QLabel* IMG_Localita;
  QLabel* LBL_Localita;
  ClickableLabel* IMG_Mail;
  ClickableLabel* LBL_Mail;
  ClickableLabel* IMG_Sito;
  ClickableLabel* LBL_Sito;
  QTimer* Scorri;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::u16string donation_;
  void BuildLayout();
  void ConnectLinks();
  // One credit line of the card: the picture and the text, a link look when `tag` is not -1.
  void ShowCreditLink(ClickableLabel* picture, ClickableLabel* label, const QPixmap& shown, const std::u16string& text,
                      int tag);

  std::function<int()> random_;
  QPixmap back_;
  QPixmap homeEnabled_, homeDisabled_, mailEnabled_, mailDisabled_, placeEnabled_, placeDisabled_;
};
