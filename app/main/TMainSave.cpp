// Saving the working sheet: Save writes it back in place as UTF-16 with a byte-order
// mark and CR LF, Save as through the save dialog with the user's choices. Both write a
// temporary file that replaces the target only when complete, and the modified mark
// goes only after a write that succeeded.
#include <QAction>
#include <QCheckBox>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/dialogs/TTntSaveTextDialog.h"
#include "app/main/MenuCaptions.h"
#include "app/main/TMain.h"
#include "baselib/cue/CueTextFormat.h"
#include "app/program/QtText.h"
#include "baselib/text/ReplaceTextFile.h"
#include "language/TheLanguage.h"
#include "platform/MessageBoxService.h"
#include "sheetwork/sheet/SheetTextToSave.h"
#include "sheetwork/split/CueCommentHeader.h"

namespace {

// No language defines this key, so the box shows the text itself.
constexpr std::u16string_view SaveFailedMessage = u"Unable to save the CUE sheet file!\\n\\n[%s]";

}  // namespace

void TMain::MENU_FileClick() { RefreshActionStates(); }

void TMain::WriteCueHeader(CTextFileWriter& writer) const {
  ::WriteCueHeader(writer, Cfg != nullptr && Cfg->CHK_GenCueComment->isChecked(), Web.HomePage);
}

namespace {

ReplaceTextResult WriteSheet(const TMain& window, const std::u16string& path, int codePage, TextEncoding encoding,
                             NewlineMode newline) {
  const CueTextFormat format = CueWriteFormat(encoding, codePage);
  return ReplaceTextFile(path, format.CodePage, format.Encoding, newline, [&window, &path](CTextFileWriter& writer) {
    window.WriteCueHeader(writer);
    return writer.Write(SheetTextToSave(window.SheetParser, window.SheetParser.Source.Folder, path)) >= 0;
  });
}

void ShowSaveFailure(QWidget* owner, const std::u16string& path) {
  if (TheLanguage) TheLanguage->ShowMessage(owner, SaveFailedMessage, MB_ICONERROR, {path});
}

}  // namespace

void TMain::MENU_File_SaveClick() {
  if (!CanClose || !IsModified || !IsLoaded()) return;
  if (!IsCueFile) {
    MENU_File_SaveAsClick();
    return;
  }
  StoreDiscFields();
  const std::u16string path = SheetParser.Source.Path;
  const int codePage = Cfg != nullptr ? Cfg->SelectedCodePage : 0;
  // The sheet keeps a UTF-16 or UTF-32 form it was read in; otherwise it becomes UTF-8.
  switch (WriteSheet(*this, path, codePage, CueSaveEncoding(SheetParser.SourceEncoding), NL_CRLF)) {
    case ReplaceTextResult::Written:
      IsModified = false;
      UpdateCaption();
      RefreshActionStates();
      return;
    case ReplaceTextResult::CannotOpen:
      // A sheet that cannot be written where it is can still be saved elsewhere.
      ShowSaveFailure(this, path);
      MENU_File_SaveAsClick();
      return;
    case ReplaceTextResult::WriteFailed: ShowSaveFailure(this, path); return;
  }
}

void TMain::MENU_File_SaveAsClick() {
  if (!CanClose || !IsLoaded()) return;
  SaveDialog->SetNewLine(NL_CRLF);
  SaveDialog->SetEncoding(TE_Utf16LE);
  SaveDialog->SetCodePage(Cfg != nullptr ? Cfg->SelectedCodePage : 0);
  // An imported description proposes no name: its own file is not a cue sheet. The
  // sheet keeps its source meanwhile, so a cancelled dialog leaves it loaded.
  SaveDialog->selectFile(IsCueFile ? ToQString(SheetParser.Source.Path) : QString());
  SaveDialog->SetTitle(RemoveAmpersands(FromQString(MENU_File_SaveAs->text())));
  if (!SaveDialog->Execute()) return;

  const std::u16string path = SaveDialog->FileName();
  StoreDiscFields();
  if (WriteSheet(*this, path, SaveDialog->CodePage, SaveDialog->Encoding, SaveDialog->NewLine) !=
      ReplaceTextResult::Written) {
    ShowSaveFailure(this, path);
    return;
  }
  // A cue file keeps its source and its mark: Save as wrote a copy.
  if (IsCueFile) return;
  SheetParser.Source.SetPath(path);
  IsModified = false;
  IsCueFile = true;
  UpdateCaption();
  RefreshActionStates();
}
