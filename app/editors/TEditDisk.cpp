/*
 * Edits the disc-level fields of a CUE_Sheet inside the shared editor frame. LoadSheet copies the
 * values into the widgets, and the sheet stays untouched until BTN_OkClick writes back the
 * differences and sets Modified, so cancelling needs no undo. A preview instead puts the edits
 * into a copy of the sheet and turns that into text. Sheet is a borrowed pointer that must stay
 * valid while the window runs.
 */
#include "app/editors/TEditDisk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/editors/EditorRules.h"
#include "app/editors/SheetPreview.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/widgets/NamedWidget.h"
#include "baselib/cue/CUE_Sheet.h"

TEditDisk::TEditDisk(QWidget* owner) : CueEditorWindow(owner, "EditDisk", u"EditDisk") {
  AddTextRow(LBL_Artist, TXT_Artist, "Artist", "Artist:", false);
  AddTextRow(LBL_Title, TXT_Title, "Title", "Title:", false);
  AddTextRow(LBL_Author, TXT_Author, "Author", "Author:", false);
  AddTextRow(LBL_Catalog, TXT_Catalog, "Catalog", "Catalog:", true);
  AddTextRow(LBL_CDText, TXT_CDText, "CDText", "CDText file:", true);
  LBL_Comment = MakeNamed<QLabel>(Panel, "LBL_Comment", QStringLiteral("Comment:"));
  TXT_Comment = MakeCommentMemo(96);
  TXT_Comment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TXT_Comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  AddRow(LBL_Comment, {TXT_Comment}, true);
  TXT_Artist->setMinimumWidth(360);
  FinishCreation(TXT_Artist);
}

int TEditDisk::Execute(CUE_Sheet* sheet) {
  ApplyUIFont(this);
  // The text table targets AdvancedText, not the button, so the caption is rebuilt before each
  // run.
  UpdateMoreCaption();
  LoadSheet(sheet);
  BTN_Preview->setEnabled(sheet != nullptr);
  return RunModal();
}

void TEditDisk::LoadSheet(CUE_Sheet* sheet) {
  // Reset before the null check, so a run without a sheet cannot report the change of an earlier
  // one.
  Modified = false;
  Sheet = sheet;
  if (sheet == nullptr) return;
  TXT_Artist->setText(ToQString(sheet->Performer.Value));
  TXT_Title->setText(ToQString(sheet->Title.Value));
  TXT_Author->setText(ToQString(sheet->Songwriter.Value));
  TXT_Catalog->setText(ToQString(sheet->Catalog.Value));
  TXT_CDText->setText(ToQString(sheet->CdTextFile.Path));
  ShowLines(TXT_Comment, sheet->Rem);
}

void TEditDisk::BTN_OkClick() {
  if (Sheet != nullptr) {
    Modified = false;
    // The |= form evaluates its right side even when Modified is already true; a short-circuiting
    // || would leave the fields after the first change unwritten.
    Modified |= TakeText(Sheet->Performer, TXT_Artist);
    Modified |= TakeText(Sheet->Title, TXT_Title);
    Modified |= TakeText(Sheet->Songwriter, TXT_Author);
    Modified |= TakeText(Sheet->Catalog, TXT_Catalog);
    // Paths compare without regard to case, as the sheet's own model does.
    if (const std::u16string path = FromQString(TXT_CDText->text()); Sheet->CdTextFile != path) {
      Sheet->CdTextFile = path;
      Modified = true;
    }
    Modified |= TakeLines(Sheet->Rem, TXT_Comment);
  }
  // Without a sheet the window still closes as accepted, with Modified left false by LoadSheet.
  accept();
}

// Assigns without comparing, because the target is a throwaway copy and nobody asks what changed
// in it.
void TEditDisk::PutEditsInto(CUE_Sheet& sheet) const {
  sheet.Performer = FromQString(TXT_Artist->text());
  sheet.Title = FromQString(TXT_Title->text());
  sheet.Songwriter = FromQString(TXT_Author->text());
  sheet.Catalog = FromQString(TXT_Catalog->text());
  sheet.CdTextFile = FromQString(TXT_CDText->text());
  PutRemLines(MemoLines(TXT_Comment), sheet.Rem);
}

std::u16string TEditDisk::PreviewText() const {
  if (Sheet == nullptr) return {};
  CUE_Sheet copy(*Sheet);
  PutEditsInto(copy);
  return copy.ToText(0);
}

void TEditDisk::BTN_PreviewClick() {
  if (Sheet != nullptr) ShowSheetPreview(this, BTN_Preview->text(), PreviewText());
}
