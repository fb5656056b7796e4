/*
 * Ties the save dialog's three labels to their language keys and applies them as one table.
 */
#include "app/dialogs/TTntSaveTextDialogTexts.h"

#include <QLabel>

#include "app/dialogs/TTntSaveTextDialog.h"
#include "app/texts/TextTargets.h"

bool ApplyTexts(TTntSaveTextDialog* dialog) {
  constexpr std::u16string_view section = u"OpenSaveDialog";
  // Must come before the rows, which read the labels through the dialog pointer.
  if (dialog == nullptr) return ApplyTextTable(nullptr, TextWindowKind::Dialog, {});
  const TextRow rows[] = {
      {section, u"Codepage", CaptionOf(dialog->Label_ACP)},
      {section, u"Encoding", CaptionOf(dialog->Label_ENC)},
      {section, u"Newline", CaptionOf(dialog->Label_NLS)},
  };
  return ApplyTextTable(dialog, TextWindowKind::Dialog, rows);
}
