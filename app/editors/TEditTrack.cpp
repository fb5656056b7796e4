/*
 * Edits one CUE_Track inside the shared editor frame. LoadTrack fills the widgets and the two gap
 * members; leaving the number or a gap edit normalises its text, and ReadEdits repeats that before
 * OK or a preview uses the values. BTN_OkClick writes the differences to the track and sets
 * Modified, while PreviewText puts the edits into a copy. Gaps are stored from PregapMs and
 * PostgapMs, not from the text, so those members must be current first. Track is borrowed and must
 * stay valid during the run.
 */
#include "app/editors/TEditTrack.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/editors/EditorRules.h"
#include "app/editors/SheetPreview.h"
#include "app/program/FormatTime.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/widgets/NamedWidget.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Track.h"

namespace {

constexpr char16_t kGapHint[] = u"[mm:ss.ccc | mm:ss | ss.ccc | ss]";
constexpr int kGapTextLength = 50;

std::u16string TextOf(const QLineEdit* edit) { return FromQString(edit->text()); }

QString TimeText(long double ms) { return ToQString(FormatTime(true, false, static_cast<double>(ms))); }

// The constructor takes four bools in a row, so a swapped pair would compile without complaint;
// keep the order DCP, 4CH, PRE, SCMS.
CUE_Flags FlagsOf(const TEditTrack& window) {
  return CUE_Flags(window.CHK_FlagDCP->isChecked(), window.CHK_Flag4CH->isChecked(), window.CHK_FlagPRE->isChecked(),
                   window.CHK_FlagSCMS->isChecked());
}

}  // namespace

TEditTrack::TEditTrack(QWidget* owner) : CueEditorWindow(owner, "EditTrack", u"EditTrack") {
  AddTextRow(LBL_Track, TXT_Track, "Track", "Track:", false);
  AddTextRow(LBL_Artist, TXT_Artist, "Artist", "Artist:", false);
  AddTextRow(LBL_Title, TXT_Title, "Title", "Title:", false);
  AddTextRow(LBL_Author, TXT_Author, "Author", "Author:", false);
  AddTextRow(LBL_File, TXT_File, "File", "File:", false);
  AddTextRow(LBL_Length, TXT_Length, "Length", "Length:", false);
  AddTextRow(LBL_Pregap, TXT_Pregap, "Pregap", "Pregap:", false);
  // These three describe the track's place in its file, and OK does not write them back. Read-only
  // edits still let the user select and copy the text.
  for (QLabel* label : {LBL_File, LBL_Length, LBL_Pregap}) label->setEnabled(false);
  for (QLineEdit* edit : {TXT_File, TXT_Length, TXT_Pregap}) edit->setReadOnly(true);

  LBL_CuePregap = MakeNamed<QLabel>(Panel, "LBL_CuePregap", QStringLiteral("CUE pregap:"));
  TXT_CuePregap = MakeNamed<QLineEdit>(Panel, "TXT_CuePregap");
  LBL_Info1 = MakeNamed<QLabel>(Panel, "LBL_Info1", ToQString(kGapHint));
  AddRow(LBL_CuePregap, {TXT_CuePregap, LBL_Info1}, true);
  LBL_CuePostgap = MakeNamed<QLabel>(Panel, "LBL_CuePostgap", QStringLiteral("CUE postgap:"));
  TXT_CuePostgap = MakeNamed<QLineEdit>(Panel, "TXT_CuePostgap");
  LBL_Info2 = MakeNamed<QLabel>(Panel, "LBL_Info2", ToQString(kGapHint));
  AddRow(LBL_CuePostgap, {TXT_CuePostgap, LBL_Info2}, true);
  for (QLineEdit* gap : {TXT_CuePregap, TXT_CuePostgap}) gap->setMaxLength(kGapTextLength);
  AddTextRow(LBL_ISRC, TXT_ISRC, "ISRC", "ISRC:", true);
  LBL_Flag = MakeNamed<QLabel>(Panel, "LBL_Flag", QStringLiteral("Flag:"));
  CHK_FlagDCP = MakeNamed<QCheckBox>(Panel, "CHK_FlagDCP", QStringLiteral("DCP"));
  CHK_Flag4CH = MakeNamed<QCheckBox>(Panel, "CHK_Flag4CH", QStringLiteral("4CH"));
  CHK_FlagPRE = MakeNamed<QCheckBox>(Panel, "CHK_FlagPRE", QStringLiteral("PRE"));
  CHK_FlagSCMS = MakeNamed<QCheckBox>(Panel, "CHK_FlagSCMS", QStringLiteral("SCMS"));
  AddRow(LBL_Flag, {CHK_FlagDCP, CHK_Flag4CH, CHK_FlagPRE, CHK_FlagSCMS}, true);
  LBL_Comment = MakeNamed<QLabel>(Panel, "LBL_Comment", QStringLiteral("Comment:"));
  TXT_Comment = MakeCommentMemo(80);
  AddRow(LBL_Comment, {TXT_Comment}, true);
  TXT_Artist->setMinimumWidth(360);

  connect(TXT_Track, &QLineEdit::editingFinished, this, &TEditTrack::TXT_TrackExit);
  // Both gap edits share one handler, so a lambda tells it which edit was finished.
  connect(TXT_CuePregap, &QLineEdit::editingFinished, this, [this] { TXT_CueGapExit(TXT_CuePregap); });
  connect(TXT_CuePostgap, &QLineEdit::editingFinished, this, [this] { TXT_CueGapExit(TXT_CuePostgap); });
  FinishCreation(TXT_Track);
}

int TEditTrack::Execute(CUE_Track* track) {
  ApplyUIFont(this);
  UpdateMoreCaption();
  LoadTrack(track);
  // Unlike the disc editor, this window cannot be accepted without a track: the button is disabled
  // and BTN_OkClick returns before accept().
  BTN_Ok->setEnabled(track != nullptr);
  BTN_Preview->setEnabled(track != nullptr);
  return RunModal();
}

void TEditTrack::LoadTrack(CUE_Track* track) {
  Modified = false;
  Track = track;
  if (track == nullptr) return;
  if (const CUE_File* file = track->OwnerFile()) {
    const int i = file->IndexOfTrack(track);
    TXT_Length->setText(TimeText(file->GetTrackLength(i)));
    TXT_Pregap->setText(TimeText(file->GetTrackPregap(i)));
    TXT_File->setText(ToQString(file->Name.Path));
  } else {
    // Without an owning file there is nothing to measure, so both times are formatted from -1.
    TXT_Length->setText(TimeText(-1));
    TXT_Pregap->setText(TimeText(-1));
    TXT_File->clear();
  }
  TXT_Track->setText(ToQString(track->GetNumberText()));
  TXT_Artist->setText(ToQString(track->Performer.Value));
  TXT_Title->setText(ToQString(track->Title.Value));
  TXT_Author->setText(ToQString(track->Songwriter.Value));
  TXT_ISRC->setText(ToQString(track->Isrc.Value));
  TXT_CuePregap->setText(TimeText(track->Pregap.GetMs()));
  TXT_CuePostgap->setText(TimeText(track->Postgap.GetMs()));
  CHK_FlagDCP->setChecked(track->Flags.Dcp);
  CHK_Flag4CH->setChecked(track->Flags.FourCh);
  CHK_FlagPRE->setChecked(track->Flags.Pre);
  CHK_FlagSCMS->setChecked(track->Flags.Scms);
  ShowLines(TXT_Comment, track->Rem);
  // Sets the members along with the edits, so they hold the loaded gaps even before either gap
  // edit is left.
  PregapMs = static_cast<double>(track->Pregap.GetMs());
  PostgapMs = static_cast<double>(track->Postgap.GetMs());
}

void TEditTrack::TXT_TrackExit() {
  // An empty edit or a "0" is replaced by the track's own number, so later steps don't see a
  // number that is not positive.
  if (Track != nullptr && !KeepsTrackNumberText(TextOf(TXT_Track)))
    TXT_Track->setText(ToQString(Track->GetNumberText()));
}

void TEditTrack::TXT_CueGapExit(QLineEdit* edit) {
  // "1:75" is read as 60000 + 59000 = 119000 ms, and text that fits no pattern as -1, which unsets
  // the gap.
  const double ms = ParseCueGap(TextOf(edit));
  (edit == TXT_CuePregap ? PregapMs : PostgapMs) = ms;
  // ReadEdits parses this text again, so what TimeText writes must be readable by ParseCueGap;
  // otherwise a gap nobody touched could change on OK.
  edit->setText(TimeText(ms));
}

void TEditTrack::ReadEdits() {
  TXT_TrackExit();
  TXT_CueGapExit(TXT_CuePregap);
  TXT_CueGapExit(TXT_CuePostgap);
}

void TEditTrack::BTN_OkClick() {
  if (Track == nullptr) return;
  // Has to run before the comparisons, since the gaps below are taken from the members and not
  // from the edits.
  ReadEdits();
  Modified = false;
  // The number is compared as text, so a different spelling of the same number also counts as a
  // change.
  if (const std::u16string number = TextOf(TXT_Track); !number.empty() && number != Track->GetNumberText()) {
    Track->Number = CUE_Track::ParseNumber(number);
    Modified = true;
  }
  Modified |= TakeText(Track->Performer, TXT_Artist);
  Modified |= TakeText(Track->Title, TXT_Title);
  Modified |= TakeText(Track->Songwriter, TXT_Author);
  // A gap counts as changed only when the frames it is stored as change.
  auto gap = [this](CUE_Time& field, double ms) {
    // With 75 frames to a second, one frame lasts about 13.3 ms, so a difference of a single
    // millisecond can vanish in the stored value. An unset gap is compared and stored as -1
    // frames.
    if (const int frames = GapFramesOf(ms); frames != field.GetFrames()) {
      field.SetFrames(frames);
      Modified = true;
    }
  };
  gap(Track->Pregap, PregapMs);
  gap(Track->Postgap, PostgapMs);
  Modified |= TakeText(Track->Isrc, TXT_ISRC);
  if (const CUE_Flags flags = FlagsOf(*this); flags != Track->Flags) {
    Track->Flags = flags;
    Modified = true;
  }
  Modified |= TakeLines(Track->Rem, TXT_Comment);
  accept();
}

void TEditTrack::PutEditsInto(CUE_Track& track) const {
  track.Number = CUE_Track::ParseNumber(TextOf(TXT_Track));
  track.Performer = TextOf(TXT_Artist);
  track.Title = TextOf(TXT_Title);
  track.Songwriter = TextOf(TXT_Author);
  // An unset gap arrives here as -1, so SetMs has to cope with a negative value.
  track.Pregap.SetMs(PregapMs);
  track.Postgap.SetMs(PostgapMs);
  track.Isrc = TextOf(TXT_ISRC);
  track.Flags = FlagsOf(*this);
  PutRemLines(MemoLines(TXT_Comment), track.Rem);
}

// Not const, unlike the disc editor's version, because ReadEdits rewrites the edits and the gap
// members before the copy is filled.
std::u16string TEditTrack::PreviewText() {
  if (Track == nullptr) return {};
  ReadEdits();
  CUE_Track copy(*Track);
  PutEditsInto(copy);
  return copy.ToText(0);
}

void TEditTrack::BTN_PreviewClick() {
  if (Track != nullptr) ShowSheetPreview(this, BTN_Preview->text(), PreviewText());
}
