/*
 * Lets the user edit one mask and hands back the result only on OK. Callers fill the edits through
 * SetMaskName and SetMaskText; every change of either edit runs TXT_Change, which decides whether
 * OK is enabled, and BTN_OkClick copies the trimmed values into MaskName and MaskText. The help
 * labels start with built-in captions, which SetMaskHelp replaces once it gets a usable text. The
 * Help button and the help labels open the same tutorial window.
 */
#include "app/config/TMaskInput.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dialogs/TShowTutorial.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/texts/ReadingOrder.h"
#include "app/widgets/ClickableLabel.h"
#include "baselib/TrimText.h"

namespace {

// The design captions, shown until the language's help text replaces them.
constexpr std::array<std::u16string_view, MaskHelpItems> kDesignHelp = {
    u"%n - Current TRACK",
    u"%A - ALBUM artist name",
    u"%a - TRACK artist name",
    u"%N - Total TRACKS",
    u"%T - ALBUM album title",
    u"%t - TRACK track title",
    u"%c - Comment",
    u"%y - Year",
    u"%g - Genre",
};

// Top to bottom: the total number of tracks first, then the others in their order.
constexpr std::array<int, MaskHelpItems> kHelpRows = {3, 0, 1, 2, 4, 5, 6, 7, 8};

// The help lines a disc mask cannot use: current track, track artist, track title.
constexpr std::array<int, 3> kTrackOnlyHelp = {0, 2, 5};

bool HasText(std::u16string_view text) { return !TrimText(text).empty(); }

}  // namespace

bool MaskInputOkEnabled(std::u16string_view name, std::u16string_view text) { return HasText(name) && HasText(text); }

// Cuts the text at each bar. An empty text still counts as one empty item, and a bar at the end
// adds an empty item, so both count towards the nine.
std::optional<std::array<std::u16string, MaskHelpItems>> SplitMaskHelp(std::u16string_view help) {
  std::array<std::u16string, MaskHelpItems> items;
  size_t count = 0;
  size_t start = 0;
  while (true) {
    const size_t bar = help.find(u'|', start);
    // Tested before the item is stored: a tenth item ends the split here instead of being written
    // past the end of the array.
    if (count == items.size()) return std::nullopt;
    std::u16string item(help.substr(start, bar == std::u16string_view::npos ? std::u16string_view::npos : bar - start));
    // Only the first equals sign is replaced, so "%y=Year" becomes "%y - Year" and a later "=" in
    // the description stays.
    if (const size_t equals = item.find(u'='); equals != std::u16string::npos) item.replace(equals, 1, u" - ");
    items[count++] = std::move(item);
    if (bar == std::u16string_view::npos) break;
    start = bar + 1;
  }
  // Fewer than nine items are refused too, so a caller never gets a partly filled array.
  if (count != items.size()) return std::nullopt;
  return items;
}

TMaskInput::TMaskInput(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("MaskInput"));
  DesignLeftToRight(this);
  setWindowTitle(QStringLiteral("File mask"));

  GRP_Top = new QGroupBox(this);
  GRP_Top->setObjectName(QStringLiteral("GRP_Top"));
  LBL_Name = new QLabel(QStringLiteral("Mask name:"), GRP_Top);
  LBL_Name->setObjectName(QStringLiteral("LBL_Name"));
  TXT_Name = new QLineEdit(GRP_Top);
  TXT_Name->setObjectName(QStringLiteral("TXT_Name"));
  LBL_Text = new QLabel(QStringLiteral("Mask value:"), GRP_Top);
  LBL_Text->setObjectName(QStringLiteral("LBL_Text"));
  TXT_Text = new QLineEdit(GRP_Top);
  TXT_Text->setObjectName(QStringLiteral("TXT_Text"));
  LBL_Name->setBuddy(TXT_Name);
  LBL_Text->setBuddy(TXT_Text);
  // The grid aligns both edits after the wider label and centres each label on its edit.
  auto* top = new QGridLayout(GRP_Top);
  top->setHorizontalSpacing(8);
  top->addWidget(LBL_Name, 0, 0, Qt::AlignVCenter);
  top->addWidget(TXT_Name, 0, 1);
  top->addWidget(LBL_Text, 1, 0, Qt::AlignVCenter);
  top->addWidget(TXT_Text, 1, 1);
  top->setColumnStretch(1, 1);

  GRP_InfoMask = new QGroupBox(QStringLiteral("Help"), this);
  GRP_InfoMask->setObjectName(QStringLiteral("GRP_InfoMask"));
  auto* info = new QVBoxLayout(GRP_InfoMask);
  for (size_t i = 0; i < LBL_Mask.size(); ++i) {
    LBL_Mask[i] = new ClickableLabel(GRP_InfoMask);
    LBL_Mask[i]->setObjectName(QStringLiteral("LBL_Mask%1").arg(i + 1));
    LBL_Mask[i]->setText(ToQString(kDesignHelp[i]));
    connect(LBL_Mask[i], &ClickableLabel::clicked, this, &TMaskInput::BTN_HelpClick);
  }
  // LBL_Mask keeps the order of the help text; only the place on screen follows kHelpRows. The
  // label at index 3 therefore stands on top but still receives the fourth help item.
  for (int row : kHelpRows) info->addWidget(LBL_Mask[static_cast<size_t>(row)]);

  BTN_Ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accept"), this);
  BTN_Ok->setObjectName(QStringLiteral("BTN_Ok"));
  BTN_Ok->setDefault(true);
  BTN_Cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
  BTN_Cancel->setObjectName(QStringLiteral("BTN_Cancel"));
  BTN_Help = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("Help"), this);
  BTN_Help->setObjectName(QStringLiteral("BTN_Help"));
  // With auto-default off on Help and Cancel, Enter goes to OK, the default button, even while one
  // of those two has the focus.
  BTN_Help->setAutoDefault(false);
  BTN_Cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BTN_Help);
  buttons->addStretch(1);
  buttons->addWidget(BTN_Ok);
  buttons->addWidget(BTN_Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GRP_Top);
  layout->addWidget(GRP_InfoMask);
  layout->addLayout(buttons);
  // The dialog follows its layout's size hint and cannot be resized by hand, so it grows or
  // shrinks with longer or shorter captions. The minimum width below keeps the edits usable when
  // all captions are short.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  GRP_Top->setMinimumWidth(380);

  connect(TXT_Name, &QLineEdit::textChanged, this, &TMaskInput::TXT_Change);
  connect(TXT_Text, &QLineEdit::textChanged, this, &TMaskInput::TXT_Change);
  connect(BTN_Ok, &QPushButton::clicked, this, &TMaskInput::BTN_OkClick);
  connect(BTN_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(BTN_Help, &QPushButton::clicked, this, &TMaskInput::BTN_HelpClick);
  // Both edits are still empty and no change signal has come yet, so this first call is what
  // disables OK.
  TXT_Change();
}

void TMaskInput::SetMaskName(std::u16string_view text) { TXT_Name->setText(ToQString(text)); }

void TMaskInput::SetMaskText(std::u16string_view text) { TXT_Text->setText(ToQString(text)); }

// A non-empty text is remembered before it is split. If it does not have nine items, it is still
// kept in HelpText, but the labels go on showing what they had.
void TMaskInput::SetMaskHelp(std::u16string_view text) {
  if (TrimText(text).empty()) {
    text = HelpText;
  } else {
    HelpText = std::u16string(text);
  }
  const auto items = SplitMaskHelp(text);
  if (!items) return;
  for (size_t i = 0; i < LBL_Mask.size(); ++i) LBL_Mask[i]->setText(ToQString((*items)[i]));
}

// The disabled name still counts when OK is enabled, so the caller must also set a non-blank name
// with SetMaskName, or OK stays disabled.
void TMaskInput::SetDiscMaskMode() {
  LBL_Name->setEnabled(false);
  TXT_Name->setEnabled(false);
  for (int i : kTrackOnlyHelp) LBL_Mask[static_cast<size_t>(i)]->setEnabled(false);
}

void TMaskInput::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored; the font is applied only when the program itself shows the dialog.
  if (!event->spontaneous()) ApplyUIFont(this);
  QDialog::showEvent(event);
}

void TMaskInput::TXT_Change() {
  BTN_Ok->setEnabled(MaskInputOkEnabled(FromQString(TXT_Name->text()), FromQString(TXT_Text->text())));
}

// The results are stored before accept closes the dialog, so a caller can read them as soon as it
// returns. Cancel and Escape bypass this method and leave both fields as they were.
void TMaskInput::BTN_OkClick() {
  MaskName = TrimText(FromQString(TXT_Name->text()));
  MaskText = TrimText(FromQString(TXT_Text->text()));
  accept();
}

void TMaskInput::BTN_HelpClick() { ShowTutorialWindow(this); }
