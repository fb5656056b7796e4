#pragma once
// The mask editor: a name and a mask text, with the placeholders listed below them.
// It edits the named file masks and, in its disc-mask mode, the configuration's
// playlist and new-sheet masks, which have no name and no track placeholders.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <QDialog>

class ClickableLabel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

inline constexpr int MaskHelpItems = 9;

// OK is allowed only while both the name and the text hold something other than blanks.
bool MaskInputOkEnabled(std::u16string_view name, std::u16string_view text);
// The nine help captions of a "|"-separated help text, each item's first "=" shown as
// " - "; nothing unless the text has exactly nine items.
std::optional<std::array<std::u16string, MaskHelpItems>> SplitMaskHelp(std::u16string_view help);

class TMaskInput : public QDialog {
  Q_OBJECT

public:
  explicit TMaskInput(QWidget* owner);

  void SetMaskName(std::u16string_view text);
  void SetMaskText(std::u16string_view text);
  // Fills the help labels; an empty text reuses the last non-empty one.
  void SetMaskHelp(std::u16string_view text);
  // For a disc mask: the name and the help lines of %n, %a and %t are disabled.
  void SetDiscMaskMode();

  // Confirmed with OK, trimmed.
  std::u16string MaskName;
  std::u16string MaskText;
  std::u16string HelpText;

  QGroupBox* GRP_Top;
  QLabel* LBL_Name;
  QLineEdit* TXT_Name;
  QLabel* LBL_Text;
  QLineEdit* TXT_Text;
  QGroupBox* GRP_InfoMask;
  std::array<ClickableLabel*, MaskHelpItems> LBL_Mask;  // LBL_Mask1 ... LBL_Mask9
  QPushButton* BTN_Ok;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_Help;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void TXT_Change();
  void BTN_OkClick();
  void BTN_HelpClick();
};
