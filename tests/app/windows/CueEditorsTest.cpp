// The disc and track editors over a small sheet and a temporary settings folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/editors/TEditDisk.h"
#include "app/editors/TEditTrack.h"
#include "app/program/QtText.h"
#include "app/editors/TEditDiskTexts.h"
#include "app/editors/TEditTrackTexts.h"
#include "baselib/cue/CUE_Sheet.h"
#include "language/LanguageFileMarker.h"
#include "tests/app/fakes/FakeDialogRunner.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/settings/SettingsTestFolder.h"
#include "tests/common/TestSupport.h"

using namespace Qt::StringLiterals;
using testsupport::FakeDialogRunner;
using testsupport::ScopedSettingsFolder;

namespace {

// Two FILEs; track 5 of the first has a two-second pregap (INDEX 00) and lasts 58 s.
struct SmallSheet {
  // Runs the disc and track editors on a small sheet in memory, with queued steps in place of a
  // user. Execute loads the model and opens the dialog, the steps type into the controls and press
  // buttons, and the test then compares the controls, Modified and the model. ExecuteWithOk covers
  // a run that ends with the OK button, and PreviewCatcher handles the second dialog, which the
  // preview button opens from inside the first. The settings folder has to be set up before an
  // editor is built, because a new editor already takes the state of its advanced rows from there.
  SmallSheet() {
    sheet.Performer = u"Band";
    sheet.Title = u"Album";
    sheet.CdTextFile = u"/music/Album.cdt";
    sheet.Rem.Add(u"GENRE Rock");
    // The %s has to come out unchanged, which shows that the text is not used as a format string.
    sheet.Rem.Add(u"COMMENT 100%s sure");
    CUE_File* first = sheet.AddFile(u"/music/one.wav", CUE_FT_Wave);
    // The file's length gives its last track an end: track 5 runs from 62 s to 120 s, which is 58
    // s.
    first->Length.SetMs(120000);
    first->AddTrack(4, CUE_TT_Audio)->AddIndex(1, 0);
    track = first->AddTrack(5, CUE_TT_Audio);
    track->AddIndex(0, 60 * 75);
    track->AddIndex(1, 62 * 75);
    track->Title = u"Song";
    CUE_File* second = sheet.AddFile(u"/music/two.wav", CUE_FT_Wave);
    second->AddTrack(6, CUE_TT_Audio)->AddIndex(1, 0);
  }
  CUE_Sheet sheet;
  // Points at track 5 inside sheet, so it may be used only while sheet lives.
  CUE_Track* track;
};

// Presses a button inside the scripted modal run and keeps what the preview showed.
struct PreviewCatcher {
  // Adds its step at the back of the queue, so it has to be built before the run. The step holds
  // this, so the catcher must stay alive and in place until the run is over.
  explicit PreviewCatcher(FakeDialogRunner& user) {
    user.steps.push_back([this](QDialog& dialog) {
      caption = dialog.windowTitle();
      // Without a memo, shown stays empty and readOnly false, so the checks fail instead of
      // following a null pointer.
      if (auto* memo = dialog.findChild<QPlainTextEdit*>(u"Memo"_s)) {
        shown = memo->toPlainText();
        readOnly = memo->isReadOnly();
      }
      return true;
    });
  }
  QString caption;
  QString shown;
  bool readOnly = false;
};

// Runs Execute with the user pressing OK after `edit`.
template <class Window, class Edit>
int ExecuteWithOk(Window& window, FakeDialogRunner& user, auto* model, Edit edit) {
  user.steps.push_back([&window, edit](QDialog&) {
    edit();
    // Clicks the real button, so that the editor's own OK handling runs, and then passes on
    // whether the dialog was accepted.
    window.BTN_Ok->click();
    return window.result() == QDialog::Accepted;
  });
  return window.Execute(model);
}

}  // namespace

TEST(TEditDisk, LoadsTheSheetAndOkWithoutChangesModifiesNothing) {
  ScopedSettingsFolder settings;
  SmallSheet s;
  TEditDisk editor(nullptr);
  FakeDialogRunner user;
  // The sheet written out as text serves as a snapshot: a change in a field that appears there
  // shows as a difference.
  const std::u16string before = s.sheet.ToText(0);
  EXPECT_EQ(ExecuteWithOk(editor, user, &s.sheet, [] {}), QDialog::Accepted);
  EXPECT_EQ(editor.TXT_Artist->text(), u"Band"_s);
  EXPECT_EQ(editor.TXT_CDText->text(), u"/music/Album.cdt"_s);
  EXPECT_EQ(editor.TXT_Comment->toPlainText(), u"GENRE Rock\nCOMMENT 100%s sure"_s);
  EXPECT_FALSE(editor.Modified);
  EXPECT_EQ(s.sheet.ToText(0), before);
}

TEST(TEditDisk, OkWritesOnlyWhatChanged) {
  ScopedSettingsFolder settings;
  // Modified depends on how each field is compared. Performer regards case, so band for Band is a
  // change; the CD-text path does not, so /MUSIC/album.CDT is none. Empty REM lines are dropped
  // before the comparison, so adding them changes nothing.
  struct Case {
    const char* what;
    std::function<void(TEditDisk&)> edit;
    bool modified;
  } cases[] = {
      {"performer", [](TEditDisk& e) { e.TXT_Artist->setText(u"Other Band"_s); }, true},
      {"performer in other case", [](TEditDisk& e) { e.TXT_Artist->setText(u"band"_s); }, true},
      {"catalog", [](TEditDisk& e) { e.TXT_Catalog->setText(u"0123456789012"_s); }, true},
      {"CD-text path in other case", [](TEditDisk& e) { e.TXT_CDText->setText(u"/MUSIC/album.CDT"_s); }, false},
      {"CD-text path", [](TEditDisk& e) { e.TXT_CDText->setText(u"/music/other.cdt"_s); }, true},
      {"an empty line added", [](TEditDisk& e) { e.TXT_Comment->setPlainText(u"GENRE Rock\n\nCOMMENT 100%s sure\n"_s); }, false},
      {"a REM line", [](TEditDisk& e) { e.TXT_Comment->setPlainText(u"GENRE Rock"_s); }, true},
  };
  for (const Case& c : cases) {
    // Each row gets its own sheet and editor, since OK writes to the model and would give the next
    // row a different start.
    SmallSheet s;
    TEditDisk editor(nullptr);
    FakeDialogRunner user;
    ExecuteWithOk(editor, user, &s.sheet, [&] { c.edit(editor); });
    EXPECT_EQ(editor.Modified, c.modified) << c.what;
  }
}

TEST(TEditDisk, RemLinesAreKeptAsTypedAndEmptyOnesDropped) {
  ScopedSettingsFolder settings;
  SmallSheet s;
  TEditDisk editor(nullptr);
  FakeDialogRunner user;
  ExecuteWithOk(editor, user, &s.sheet, [&] { editor.TXT_Comment->setPlainText(u"DATE 1999\n\n%sabc %d\n\n"_s); });
  EXPECT_TRUE(editor.Modified);
  // The typed text splits at its line breaks into two lines with text and some empty ones, and
  // only the two are stored. They are kept without the word REM, which is added when the sheet is
  // written out.
  EXPECT_EQ(s.sheet.Rem.Lines, (std::vector<std::u16string>{u"DATE 1999", u"%sabc %d"}));
  const std::u16string text = s.sheet.ToText(0);
  EXPECT_NE(text.find(u"REM %sabc %d\n"), std::u16string::npos) << testsupport::U8(text);
}

TEST(TEditDisk, WithoutASheetOkChangesNothingAndPreviewIsOff) {
  ScopedSettingsFolder settings;
  TEditDisk editor(nullptr);
  // Set before the run, to see that Execute without a sheet leaves the controls alone instead of
  // clearing them.
  editor.TXT_Artist->setText(u"kept"_s);
  FakeDialogRunner user;
  // The cast is needed because the auto* parameter cannot take its type from a bare nullptr.
  EXPECT_EQ(ExecuteWithOk(editor, user, static_cast<CUE_Sheet*>(nullptr), [] {}), QDialog::Accepted);
  EXPECT_FALSE(editor.BTN_Preview->isEnabled());
  EXPECT_TRUE(editor.BTN_Ok->isEnabled());
  EXPECT_FALSE(editor.Modified);
  EXPECT_EQ(editor.TXT_Artist->text(), u"kept"_s);
}

TEST(TEditDisk, PreviewShowsTheWholeEditedSheetAndLeavesTheModel) {
  ScopedSettingsFolder settings;
  SmallSheet s;
  // Fills the second FILE with tracks 7 to 99, so the text gets long; the check for track 99 below
  // shows that its end is not cut off.
  for (int n = 7; n <= 99; ++n) s.sheet.Files[1]->AddTrack(n, CUE_TT_Audio)->AddIndex(1, n * 75);
  const std::u16string before = s.sheet.ToText(0);
  TEditDisk editor(nullptr);
  FakeDialogRunner user;
  PreviewCatcher preview(user);
  // Goes in front of the catcher's step. The click opens the preview while this step is still
  // running, and the catcher's step must then be the next one in the queue.
  user.steps.push_front([&](QDialog&) {
    editor.TXT_Title->setText(u"New \"Title\""_s);
    editor.TXT_Comment->setPlainText(u"DATE 2001\n\n"_s);
    editor.BTN_Preview->click();
    return false;
  });
  editor.Execute(&s.sheet);
  const QString shown = preview.shown;
  EXPECT_TRUE(preview.readOnly);
  EXPECT_EQ(preview.caption, editor.BTN_Preview->text());
  EXPECT_EQ(FromQString(shown), editor.PreviewText());
  EXPECT_TRUE(shown.contains(u"REM DATE 2001\n"_s));
  EXPECT_FALSE(shown.contains(u"GENRE"_s));
  EXPECT_TRUE(shown.contains(u"TITLE"_s));
  EXPECT_TRUE(shown.contains(u"FILE one.wav WAVE"_s));
  EXPECT_TRUE(shown.contains(u"FILE two.wav WAVE"_s));
  EXPECT_TRUE(shown.contains(u"TRACK 05 AUDIO"_s));
  EXPECT_TRUE(shown.contains(u"TRACK 99 AUDIO"_s)) << "a long sheet fits whole";
  // The preview showed the edits, yet the sheet and Modified are as before: previewing must have
  // no lasting effect on the model.
  EXPECT_EQ(s.sheet.ToText(0), before);
  EXPECT_FALSE(editor.Modified);
}

TEST(TEditTrack, LoadsTheTrackWithItsPlaceInTheFile) {
  ScopedSettingsFolder settings;
  SmallSheet s;
  TEditTrack editor(nullptr);
  editor.LoadTrack(s.track);
  EXPECT_EQ(editor.TXT_Track->text(), u"05"_s);
  EXPECT_EQ(editor.TXT_Title->text(), u"Song"_s);
  EXPECT_EQ(editor.TXT_File->text(), u"/music/one.wav"_s);
  EXPECT_EQ(editor.TXT_Length->text(), u"00:58.000"_s);
  // Two different gaps: this one is the time between INDEX 00 and INDEX 01, while TXT_CuePregap
  // shows the track's own PREGAP value. That value is unset here, which gives the text (null) and
  // -1 in PregapMs.
  EXPECT_EQ(editor.TXT_Pregap->text(), u"00:02.000"_s);
  EXPECT_EQ(editor.TXT_CuePregap->text(), u"(null)"_s);
  EXPECT_EQ(editor.PregapMs, -1);
  EXPECT_TRUE(editor.TXT_Length->isReadOnly());
  EXPECT_FALSE(editor.LBL_File->isEnabled());

  // A track outside a FILE has no file name, and no end from which to work out a length. Its own
  // gaps still show: 150 frames / 75 = 2 s, or 2000 ms.
  CUE_Track loose(3, CUE_TT_Audio);
  loose.Postgap.SetFrames(150);
  editor.LoadTrack(&loose);
  EXPECT_EQ(editor.TXT_File->text(), u""_s);
  EXPECT_EQ(editor.TXT_Length->text(), u"(null)"_s);
  EXPECT_EQ(editor.TXT_CuePostgap->text(), u"00:02.000"_s);
  EXPECT_EQ(editor.PostgapMs, 2000);
}

TEST(TEditTrack, OkWritesOnlyWhatChanged) {
  ScopedSettingsFolder settings;
  // The track number is compared as text: 5 for 05 counts as a change although the value stays 5.
  // A text that is no number leaves the old one in place, and a bad gap on an unset one is no
  // change.
  struct Case {
    const char* what;
    std::function<void(TEditTrack&)> edit;
    bool modified;
    std::function<void(const CUE_Track&)> check;
  } cases[] = {
      {"nothing", [](TEditTrack&) {}, false, [](const CUE_Track& t) { EXPECT_FALSE(t.Pregap.IsSet()); }},
      {"a single digit for 05", [](TEditTrack& e) { e.TXT_Track->setText(u"5"_s); }, true,
       [](const CUE_Track& t) { EXPECT_EQ(t.Number, 5); }},
      {"another number", [](TEditTrack& e) { e.TXT_Track->setText(u"12"_s); }, true,
       [](const CUE_Track& t) { EXPECT_EQ(t.Number, 12); }},
      {"a number that is none", [](TEditTrack& e) { e.TXT_Track->setText(u"abc"_s); }, false,
       [](const CUE_Track& t) { EXPECT_EQ(t.Number, 5); }},
      {"a pregap typed and not left", [](TEditTrack& e) { e.TXT_CuePregap->setText(u"1:02.345"_s); }, true,
       [](const CUE_Track& t) { EXPECT_EQ(t.Pregap.GetFrames(), CUE_Time::MsToFrames(62345)); }},
      {"a negative gap on an unset one", [](TEditTrack& e) { e.TXT_CuePostgap->setText(u"-1:30"_s); }, false,
       [](const CUE_Track& t) { EXPECT_FALSE(t.Postgap.IsSet()); }},
      {"a flag", [](TEditTrack& e) { e.CHK_FlagPRE->setChecked(true); }, true,
       [](const CUE_Track& t) { EXPECT_TRUE(t.Flags.Pre); }},
      {"ISRC", [](TEditTrack& e) { e.TXT_ISRC->setText(u"USRC17607839"_s); }, true,
       [](const CUE_Track& t) { EXPECT_EQ(t.Isrc.Value, u"USRC17607839"); }},
      {"an empty REM line", [](TEditTrack& e) { e.TXT_Comment->setPlainText(u"\n"_s); }, false,
       [](const CUE_Track& t) { EXPECT_EQ(t.Rem.Count(), 0); }},
  };
  for (const Case& c : cases) {
    SmallSheet s;
    TEditTrack editor(nullptr);
    FakeDialogRunner user;
    // setText does not send editingFinished, so the typed pregap reaches the track only if OK
    // reads the control itself; 1:02.345 is 62000 + 345 = 62345 ms.
    ExecuteWithOk(editor, user, s.track, [&] { c.edit(editor); });
    EXPECT_EQ(editor.Modified, c.modified) << c.what;
    SCOPED_TRACE(c.what);
    c.check(*s.track);
  }
}

TEST(TEditTrack, ASetGapIsKeptUntouchedAndClearedByABadText) {
  ScopedSettingsFolder settings;
  SmallSheet s;
  s.track->Pregap.SetFrames(37);  // 493.333 ms, shown rounded
  s.track->Postgap.SetFrames(4501);
  TEditTrack editor(nullptr);
  FakeDialogRunner user;
  ExecuteWithOk(editor, user, s.track, [] {});
  EXPECT_FALSE(editor.Modified);
  // The control shows whole milliseconds, and 493 ms is 36.975 frames. An untouched gap therefore
  // has to keep its stored frames and not be worked out again from the text.
  EXPECT_EQ(s.track->Pregap.GetFrames(), 37);
  // On a gap that was set, a text that is no time clears it and counts as a change. The other gap
  // must keep its 4501 frames through this second OK.
  ExecuteWithOk(editor, user, s.track, [&] { editor.TXT_CuePregap->setText(u"soon"_s); });
  EXPECT_TRUE(editor.Modified);
  EXPECT_FALSE(s.track->Pregap.IsSet());
  EXPECT_EQ(s.track->Postgap.GetFrames(), 4501);
}

TEST(TEditTrack, LeavingTheEditsNormalisesThem) {
  ScopedSettingsFolder settings;
  SmallSheet s;
  TEditTrack editor(nullptr);
  editor.LoadTrack(s.track);
  // A text that does not begin with a positive number goes back to the track's own 05; 7x does
  // begin with one and stays as typed.
  const std::pair<QString, QString> numbers[] = {{u"abc"_s, u"05"_s}, {u"0"_s, u"05"_s}, {u""_s, u"05"_s}, {u"7x"_s, u"7x"_s}};
  for (const auto& [typed, shown] : numbers) {
    editor.TXT_Track->setText(typed);
    // Stands for leaving the field, since setText does not send this signal.
    emit editor.TXT_Track->editingFinished();
    EXPECT_EQ(editor.TXT_Track->text(), shown) << typed.toStdString();
  }
  // The digits after the point are milliseconds and not a fraction, so 2.5 is 2 s and 5 ms.
  // Seconds above 59 are cut to 59, which turns 3:75 into 03:59. A negative time or a text like
  // 0abc unsets the gap.
  const std::pair<QString, QString> gaps[] = {
      {u"2.5"_s, u"00:02.005"_s}, {u"3:75"_s, u"03:59.000"_s}, {u"-1:30"_s, u"(null)"_s}, {u"0abc"_s, u"(null)"_s}};
  for (const auto& [typed, shown] : gaps) {
    editor.TXT_CuePregap->setText(typed);
    emit editor.TXT_CuePregap->editingFinished();
    EXPECT_EQ(editor.TXT_CuePregap->text(), shown) << typed.toStdString();
  }
  editor.TXT_CuePostgap->setText(u"90"_s);
  emit editor.TXT_CuePostgap->editingFinished();
  // A number alone means seconds, and 90 is cut to 59, so 59000 ms. PregapMs is still -1 from the
  // last row of the loop.
  EXPECT_EQ(editor.PostgapMs, 59000);
  EXPECT_EQ(editor.PregapMs, -1);
}

TEST(TEditTrack, WithoutATrackOkAndPreviewAreOff) {
  ScopedSettingsFolder settings;
  TEditTrack editor(nullptr);
  FakeDialogRunner user;
  editor.Execute(nullptr);
  // Differs from the disc editor, which keeps OK enabled when it has no sheet.
  EXPECT_FALSE(editor.BTN_Ok->isEnabled());
  EXPECT_FALSE(editor.BTN_Preview->isEnabled());
  EXPECT_FALSE(editor.Modified);
  EXPECT_EQ(editor.PreviewText(), u"");
}

TEST(TEditTrack, PreviewShowsTheEditedTrackBlockOnly) {
  ScopedSettingsFolder settings;
  SmallSheet s;
  const std::u16string before = s.sheet.ToText(0);
  TEditTrack editor(nullptr);
  FakeDialogRunner user;
  PreviewCatcher preview(user);
  user.steps.push_front([&](QDialog&) {
    editor.TXT_Track->setText(u"8"_s);
    editor.TXT_CuePregap->setText(u"2"_s);  // typed, not left
    editor.CHK_FlagDCP->setChecked(true);
    editor.TXT_Comment->setPlainText(u"%d left\n\n"_s);
    editor.BTN_Preview->click();
    return false;
  });
  editor.Execute(s.track);
  // The block follows the controls: 8 is padded to 08, the empty REM line is gone, %d stands as
  // typed, and the gap is written as minutes, seconds and frames. The index times are those of the
  // model.
  EXPECT_EQ(preview.shown,
            u"TRACK 08 AUDIO\n  REM %d left\n  TITLE Song\n  FLAGS DCP\n  PREGAP 00:02:00\n"
            u"  INDEX 00 01:00:00\n  INDEX 01 01:02:00\n"_s);
  // The preview brings the typed 2 into its full form, as leaving the field would.
  EXPECT_EQ(editor.TXT_CuePregap->text(), u"00:02.000"_s);
  EXPECT_EQ(s.sheet.ToText(0), before);
}

TEST(CueEditors, AdvancedRowsOpenCollapsedAndTheChoiceIsKeptAcrossRuns) {
  ScopedSettingsFolder settings;
  {
    // The inner block ends this editor's life, so the next one can learn the choice only from the
    // settings.
    TEditDisk disk(nullptr);
    disk.show();
    EXPECT_FALSE(disk.BTN_More->isChecked());
    EXPECT_TRUE(disk.BTN_More->text().startsWith(u"\u25BC\u25BC\u25BC "_s));
    EXPECT_TRUE(disk.TXT_Catalog->isHidden());
    EXPECT_TRUE(disk.LBL_Comment->isHidden());
    EXPECT_FALSE(disk.TXT_Author->isHidden());
    ASSERT_GT(disk.MoreHeight, 0);
    const int collapsed = disk.height();
    disk.BTN_More->click();
    EXPECT_TRUE(disk.BTN_More->text().startsWith(u"\u25B2\u25B2\u25B2 "_s));
    EXPECT_FALSE(disk.TXT_Comment->isHidden());
    // Opening adds exactly MoreHeight and closing takes it away again, so repeated clicks do not
    // make the window creep.
    EXPECT_EQ(disk.height(), collapsed + disk.MoreHeight);
    disk.BTN_More->click();
    EXPECT_EQ(disk.height(), collapsed);
    // The third click leaves the rows open, which is the state the next editor has to find.
    disk.BTN_More->click();
  }
  {
    TEditDisk disk(nullptr);
    EXPECT_TRUE(disk.BTN_More->isChecked()) << "kept in EditDisk";
    EXPECT_FALSE(disk.TXT_Catalog->isHidden());
    TEditTrack track(nullptr);
    EXPECT_FALSE(track.BTN_More->isChecked()) << "EditTrack has its own";
    EXPECT_TRUE(track.CHK_FlagSCMS->isHidden());
    EXPECT_TRUE(track.LBL_Info1->isHidden());
    track.show();
    const int collapsed = track.height();
    track.BTN_More->click();
    EXPECT_EQ(track.height(), collapsed + track.MoreHeight);
  }
  // The track editor of the block above is gone; this new one must find the rows open, as its
  // click left them.
  TEditTrack track(nullptr);
  EXPECT_TRUE(track.BTN_More->isChecked());
  EXPECT_FALSE(track.TXT_CuePregap->isHidden());
}

TEST(CueEditors, TextsComeFromTheLanguage) {
  ScopedSettingsFolder settings;
  testsupport::ScopedTestLanguages languages;
  const int other = languages.AddLanguage("Other", u"Other", 0,
                                          {{u"Shared", u"FieldTrack", u"Piste"}, {u"Shared", u"ButtonAdvanced", u"Plus"}});
  languages.Select(other);
  TEditTrack track(nullptr);
  ApplyTexts(&track);
  EXPECT_EQ(track.LBL_Track->text(), u"Piste:"_s);
  // The added language has no text for this label, so the English one appears behind the marker,
  // with the colon added at the end.
  EXPECT_EQ(FromQString(track.LBL_ISRC->text()), std::u16string(LanguageFileMarker) + u"ISRC:");
  EXPECT_EQ(track.AdvancedText, u"Plus");
  FakeDialogRunner user;
  // ApplyTexts has filled AdvancedText; the button's caption with its arrows is checked after
  // Execute. The arrows point down because the settings folder is new and the rows are closed.
  track.Execute(nullptr);
  EXPECT_EQ(track.BTN_More->text(), u"\u25BC\u25BC\u25BC Plus"_s);

  languages.Select(0);
  TEditDisk disk(nullptr);
  ApplyTexts(&disk);
  EXPECT_EQ(disk.LBL_Artist->text(), u"Artist:"_s);
  EXPECT_EQ(disk.LBL_CDText->text(), u"CDText file:"_s);
  EXPECT_EQ(disk.BTN_Preview->text(), u"Preview"_s);
  EXPECT_EQ(disk.AdvancedText, u"Advanced");
}
