/*
 * Fills the mask editor with texts in the current language. Most rows set captions, while the help
 * row passes its text to SetMaskHelp, which spreads it over the nine labels.
 */
#include "app/config/TMaskInputTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/config/TMaskInput.h"
#include "app/texts/TextTargets.h"

void ApplyTexts(TMaskInput* window, bool adding) {
  constexpr std::u16string_view section = u"MaskInputForm";
  // The rows read the window's members, so a null window must leave before they are built.
  if (window == nullptr) {
    ApplyTextTable(nullptr, TextWindowKind::Form, {});
    return;
  }
  // One shared text, "ButtonHelp", labels both the Help button and the group box around the help
  // lines.
  const TextRow rows[] = {
      {section, adding ? u"Title_Add" : u"Title_Mod", CaptionOf(window)},
      {section, u"Name", CaptionOf(window->LBL_Name)},
      {section, u"Value", CaptionOf(window->LBL_Text)},
      {SharedSection, u"ButtonAccept", CaptionOf(window->BTN_Ok)},
      {SharedSection, u"ButtonCancel", CaptionOf(window->BTN_Cancel)},
      {SharedSection, u"ButtonHelp", CaptionOf(window->BTN_Help)},
      {SharedSection, u"ButtonHelp", CaptionOf(window->GRP_InfoMask)},
      {SharedSection, u"FileMaskHelp", [window](const std::u16string& help) { window->SetMaskHelp(help); }},
  };
  ApplyTextTable(window, TextWindowKind::Form, rows);
}
