/*
 * Completes an editor's own caption rows with the rows both editors share and hands the whole list
 * to ApplyTextTable; a null window passes on an empty table instead.
 */
#include "app/editors/CueEditorTexts.h"

#include <QPushButton>

#include "app/editors/CueEditorWindow.h"
#include "app/texts/TextTargets.h"

void ApplyCueEditorTexts(CueEditorWindow* window, std::vector<TextRow> rows) {
  if (window == nullptr) {
    ApplyTextTable(nullptr, TextWindowKind::Form, {});
    return;
  }
  rows.push_back({SharedSection, u"ButtonAccept", CaptionOf(window->BTN_Ok)});
  rows.push_back({SharedSection, u"ButtonCancel", CaptionOf(window->BTN_Cancel)});
  rows.push_back({SharedSection, u"ButtonPreview", CaptionOf(window->BTN_Preview)});
  // The toggle's target is the AdvancedText string, not the button, because UpdateMoreCaption puts
  // arrows before it.
  rows.push_back({SharedSection, u"ButtonAdvanced", MemberText(window->AdvancedText)});
  ApplyTextTable(window, TextWindowKind::Form, rows);
}
