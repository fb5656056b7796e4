#pragma once
// The track editor: number, performer, title, songwriter, the track's place in its FILE
// (read-only) and, among the advanced rows, PREGAP, POSTGAP, ISRC, the four FLAGS and
// the REM comments. OK writes back only what changed and tells the caller through
// Modified.
#include <string>

#include "app/editors/CueEditorWindow.h"

class CUE_Track;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TEditTrack : public CueEditorWindow {
  Q_OBJECT

public:
  explicit TEditTrack(QWidget* owner);

  // Loads the track (none: nothing loads, and OK and Preview are disabled) and runs the
  // window modally: QDialog::Accepted or QDialog::Rejected.
  int Execute(CUE_Track* track);
  void LoadTrack(CUE_Track* track);
  // The TRACK block as it would read with the edited values; empty without a track.
  std::u16string PreviewText();

  // The track number edit shows the track's number again unless it holds a positive one.
  void TXT_TrackExit();
  // Reads a gap edit into PregapMs or PostgapMs and shows it again as a time.
  void TXT_CueGapExit(QLineEdit* edit);

  double PregapMs = -1;  // the gaps being edited, in milliseconds; -1 unset
  double PostgapMs = -1;
  CUE_Track* Track = nullptr;

  QLabel* LBL_Track;
  QLineEdit* TXT_Track;
  QLabel* LBL_Artist;
  QLineEdit* TXT_Artist;
  QLabel* LBL_Title;
  QLineEdit* TXT_Title;
  QLabel* LBL_Author;
  QLineEdit* TXT_Author;
  QLabel* LBL_File;
  QLineEdit* TXT_File;
  QLabel* LBL_Length;
  QLineEdit* TXT_Length;
  QLabel* LBL_Pregap;
  QLineEdit* TXT_Pregap;
  QLabel* LBL_CuePregap;
  QLineEdit* TXT_CuePregap;
  QLabel* LBL_Info1;
  QLabel* LBL_CuePostgap;
  QLineEdit* TXT_CuePostgap;
  QLabel* LBL_Info2;
  QLabel* LBL_ISRC;
  QLineEdit* TXT_ISRC;
  QLabel* LBL_Flag;
  QCheckBox* CHK_FlagDCP;
  QCheckBox* CHK_Flag4CH;
  QCheckBox* CHK_FlagPRE;
  QCheckBox* CHK_FlagSCMS;
  QLabel* LBL_Comment;
  QPlainTextEdit* TXT_Comment;

protected:
  void BTN_OkClick() override;
  void BTN_PreviewClick() override;

private:
  // Enter confirms without leaving the edits, so OK and Preview read them here.
  void ReadEdits();
  void PutEditsInto(CUE_Track& track) const;
};
