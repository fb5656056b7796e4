/*
 * Gives the configuration dialog its captions in the current language. A table pairs each text,
 * named by section and key, with the control that shows it, and ApplyTextTable does the rest in
 * one call. Most rows read the dialog's own section; the File page and the OK, Cancel and Default
 * buttons take texts from SharedSection. Edits and combo boxes have no row, so they are left alone
 * here.
 */
#include "app/config/TCfgTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/config/TCfg.h"
#include "app/texts/TextTargets.h"

// Needs a fully built dialog, since each row reads a control pointer from it. A control added to
// the dialog gets a translated caption only through a row of its own.
void ApplyTexts(TCfg* window) {
  constexpr std::u16string_view section = u"ConfigForm";
  // The rows below dereference the window, so a null one is passed on with an empty table before
  // they are built.
  if (window == nullptr) {
    ApplyTextTable(nullptr, TextWindowKind::Form, {});
    return;
  }
  // Each row holds a section, a key and a target: the first sends the text "Title" of "ConfigForm"
  // to the dialog itself, the second sends "GenTitle" to the General page.
  const TextRow rows[] = {
      {section, u"Title", CaptionOf(window)},
      {section, u"GenTitle", CaptionOf(window->TAB_General)},
      {section, u"GenCheckUpdates", CaptionOf(window->CHK_Updates)},
      {section, u"GenDetect", CaptionOf(window->CHK_Detect)},
      {section, u"GenCent", CaptionOf(window->CHK_Cent)},
      {section, u"GenSaveStatus", CaptionOf(window->CHK_SaveStatus)},
      {section, u"GenM3U", CaptionOf(window->CHK_M3U)},
      {section, u"GenM3UMask", CaptionOf(window->CHK_M3UMask)},
      {section, u"GenNewCue", CaptionOf(window->CHK_NewCue)},
      {section, u"GenNewCueMask", CaptionOf(window->CHK_NewCueMask)},
      {section, u"GenDirNone", CaptionOf(window->RAD_DirNone)},
      {section, u"GenDirLast", CaptionOf(window->RAD_DirLast)},
      {section, u"GenDirPath", CaptionOf(window->RAD_DirPath)},
      {section, u"GenDirPathAsk", CaptionOf(window->CHK_DirPathAsk)},
      {section, u"TagTitle", CaptionOf(window->TAB_Tag)},
      {section, u"TagUnicode", CaptionOf(window->CHK_Unicode)},
      {section, u"TagID3v1", CaptionOf(window->CHK_ID3v1)},
      {section, u"TagID3v2", CaptionOf(window->CHK_ID3v2)},
      {section, u"TagFlac", CaptionOf(window->CHK_Flac)},
      {section, u"TagApe", CaptionOf(window->CHK_Ape)},
      {section, u"TagWma", CaptionOf(window->CHK_Wma)},
      {SharedSection, u"FieldFile", CaptionOf(window->TAB_File)},
      {section, u"FileRMode", CaptionOf(window->LBL_ReadMode)},
      {section, u"FileWMode", CaptionOf(window->LBL_WriteMode)},
      {section, u"FileNoOverwrite", CaptionOf(window->CHK_NoOverwrite)},
      {section, u"ButtonRegister", CaptionOf(window->BTN_Register)},
      {section, u"ThreadTitle", CaptionOf(window->TAB_Thread)},
      {section, u"ThreadThread", CaptionOf(window->CHK_Thread)},
      {section, u"ThreadPriority", CaptionOf(window->LBL_Thread)},
      {section, u"MiscTitle", CaptionOf(window->TAB_Misc)},
      {section, u"MiscHiddenTime", CaptionOf(window->LBL_Hidden)},
      {section, u"MiscCodePage", CaptionOf(window->LBL_CodePage)},
      {section, u"MiscGenCUEComment", CaptionOf(window->CHK_GenCueComment)},
      {section, u"MiscNewCUECoding", CaptionOf(window->LBL_NewCueCoding)},
      {SharedSection, u"ButtonAccept", CaptionOf(window->BTN_Ok)},
      {SharedSection, u"ButtonCancel", CaptionOf(window->BTN_Cancel)},
      {SharedSection, u"ButtonDefault", CaptionOf(window->BTN_Default)},
  };
  ApplyTextTable(window, TextWindowKind::Form, rows);
}
