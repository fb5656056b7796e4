/*
 * Lists which text-table entry feeds which label of the disc editor and passes the list to
 * ApplyCueEditorTexts, which appends the shared rows.
 */
#include "app/editors/TEditDiskTexts.h"

#include <QLabel>

#include "app/editors/CueEditorTexts.h"
#include "app/editors/TEditDisk.h"
#include "app/texts/TextTargets.h"

void ApplyTexts(TEditDisk* window) {
  constexpr std::u16string_view section = u"EditDiskForm";
  if (window == nullptr) return ApplyCueEditorTexts(nullptr, {});
  // Artist, title and author use the same shared keys as the track editor, so both windows take
  // these words from one place.
  ApplyCueEditorTexts(window, {
                                  {SharedSection, u"FieldArtist", CaptionWithColonOf(window->LBL_Artist)},
                                  {SharedSection, u"FieldTitle", CaptionWithColonOf(window->LBL_Title)},
                                  {SharedSection, u"FieldAuthor", CaptionWithColonOf(window->LBL_Author)},
                                  {section, u"Catalog", CaptionOf(window->LBL_Catalog)},
                                  {section, u"CDText", CaptionOf(window->LBL_CDText)},
                                  {section, u"Comment", CaptionOf(window->LBL_Comment)},
                              });
}
