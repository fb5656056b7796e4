/*
 * Pairs each text of the file report window with the section and key it is looked up under, and
 * hands all the pairs to ApplyTextTable as one table.
 */
#include "app/report/TFileInfoTexts.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/report/TFileInfo.h"
#include "app/texts/TextTargets.h"

void ApplyTexts(TFileInfo* window) {
  constexpr std::u16string_view section = u"FileInfoForm";
  // A null window still goes through ApplyTextTable, but with no rows, since building the rows
  // below would dereference it.
  if (window == nullptr) {
    ApplyTextTable(nullptr, TextWindowKind::Form, {});
    return;
  }
  const TextRow rows[] = {
      {SharedSection, u"ButtonStop", CaptionOf(window->BTN_Stop)},
      {section, u"BtnRecurse", CaptionOf(window->BTN_Recurse)},
      {section, u"BtnChoose", CaptionOf(window->BTN_Choose)},
      {section, u"DlgOpen", MemberText(window->DLG_Open.Title)},
      {section, u"ChkErrors", CaptionOf(window->CHK_Errors)},
      {section, u"NewError", MemberText(window->NewErrorText)},
      {section, u"OpenError", MemberText(window->OpenErrorText)},
  };
  ApplyTextTable(window, TextWindowKind::Form, rows);
}
