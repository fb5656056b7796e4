/*
 * Pairs text keys with the captions and message strings of the custom genres editor and passes
 * them to ApplyTextTable as one table; the buttons take their texts from the shared section.
 */
#include "app/genres/TGeneriTexts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "app/genres/TGeneri.h"
#include "app/texts/TextTargets.h"

void ApplyTexts(TGeneri* window) {
  constexpr std::u16string_view section = u"GenreForm";
  if (window == nullptr) {
    ApplyTextTable(nullptr, TextWindowKind::Form, {});
    return;
  }
  // The two message rows fill string members that the editor reads when it asks its question, so a
  // new text shows from the next question on.
  const TextRow rows[] = {
      {section, u"Genre", CaptionOf(window->GRP_Genre)},
      {section, u"GenreList", CaptionOf(window->GRP_List)},
      {section, u"DeleteMex", MemberText(window->DeleteMexText)},
      {section, u"ClearMex", MemberText(window->ClearMexText)},
      {section, u"SortList", CaptionOf(window->CHK_Sort)},
      {SharedSection, u"ButtonAccept", CaptionOf(window->BTN_Ok)},
      {SharedSection, u"ButtonCancel", CaptionOf(window->BTN_Cancel)},
      {SharedSection, u"ButtonAdd", CaptionOf(window->BTN_Add)},
      {SharedSection, u"ButtonDel", CaptionOf(window->BTN_Del)},
      {SharedSection, u"ButtonMod", CaptionOf(window->BTN_Mod)},
      {SharedSection, u"ButtonClear", CaptionOf(window->BTN_Clear)},
  };
  ApplyTextTable(window, TextWindowKind::Form, rows);
}
