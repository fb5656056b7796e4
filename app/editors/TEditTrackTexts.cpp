/*
 * Ties the track editor's labels and flag boxes to their keys in the text table, then leaves the
 * shared buttons and the toggle's label to ApplyCueEditorTexts, which appends them and applies the
 * whole list.
 */
#include "app/editors/TEditTrackTexts.h"

#include <QCheckBox>
#include <QLabel>

#include "app/editors/CueEditorTexts.h"
#include "app/editors/TEditTrack.h"
#include "app/texts/TextTargets.h"

void ApplyTexts(TEditTrack* window) {
  // Comment is looked up in this section here and in EditDiskForm for the disc editor, so the two
  // windows can word it differently.
  constexpr std::u16string_view section = u"EditTrackForm";
  // Returning early also keeps the list below from reaching for members of a null window.
  if (window == nullptr) return ApplyCueEditorTexts(nullptr, {});
  // The hint labels beside the gap edits have no row, so this table leaves their constructor text
  // alone; a new label needs a row to be translated.
  ApplyCueEditorTexts(window, {
                                  {SharedSection, u"FieldTrack", CaptionWithColonOf(window->LBL_Track)},
                                  {SharedSection, u"FieldArtist", CaptionWithColonOf(window->LBL_Artist)},
                                  {SharedSection, u"FieldTitle", CaptionWithColonOf(window->LBL_Title)},
                                  {SharedSection, u"FieldAuthor", CaptionWithColonOf(window->LBL_Author)},
                                  {SharedSection, u"FieldFile", CaptionWithColonOf(window->LBL_File)},
                                  {SharedSection, u"FieldLength", CaptionWithColonOf(window->LBL_Length)},
                                  {SharedSection, u"FieldPregap", CaptionWithColonOf(window->LBL_Pregap)},
                                  {section, u"ISRC", CaptionOf(window->LBL_ISRC)},
                                  {section, u"CuePregap", CaptionOf(window->LBL_CuePregap)},
                                  {section, u"CuePostgap", CaptionOf(window->LBL_CuePostgap)},
                                  {section, u"Flag", CaptionOf(window->LBL_Flag)},
                                  {section, u"FlagDCP", CaptionOf(window->CHK_FlagDCP)},
                                  {section, u"Flag4CH", CaptionOf(window->CHK_Flag4CH)},
                                  {section, u"FlagPRE", CaptionOf(window->CHK_FlagPRE)},
                                  {section, u"FlagSCMS", CaptionOf(window->CHK_FlagSCMS)},
                                  {section, u"Comment", CaptionOf(window->LBL_Comment)},
                              });
}
