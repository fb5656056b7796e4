/*
 * Ties the open dialog's translatable texts to their language keys and applies them as one table.
 */
#include "app/dialogs/TTntOpenTextDialogTexts.h"

#include <QLabel>
#include <QPushButton>

#include "app/dialogs/TTntOpenTextDialog.h"
#include "app/texts/TextTargets.h"

bool ApplyTexts(TTntOpenTextDialog* dialog) {
  constexpr std::u16string_view section = u"OpenSaveDialog";
  if (dialog == nullptr) return ApplyTextTable(nullptr, TextWindowKind::Dialog, {});
  // AutodetectText is only a stored string: FillLists copies it into the encoding list, so a new
  // text shows at the next Execute.
  const TextRow rows[] = {
      {section, u"Autodetect", MemberText(dialog->AutodetectText)},
      {section, u"Codepage", CaptionOf(dialog->Label_ACP)},
      {section, u"Encoding", CaptionOf(dialog->Label_ENC)},
      {SharedSection, u"ButtonPreview", CaptionOf(dialog->Btn_Preview)},
  };
  return ApplyTextTable(dialog, TextWindowKind::Dialog, rows);
}
