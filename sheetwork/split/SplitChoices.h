#pragma once
// What a split reads of the main window and of the configuration, copied when the split
// button is clicked: the work never reads a widget, and nothing here changes while it runs.
#include <string>

#include "sheetwork/config/ConfigSnapshot.h"

struct SplitChoices {
  // ---- The main window.
  bool UseMask = true;      // CHK_FileMask
  std::u16string MaskText;  // the text of the selected CMB_Mask entry
  bool Underscore = false;  // CHK_Underscore: blanks of names become "_"
  int CaseFile = 0;         // CMB_CaseFile: case mode of names (0..4)
  int CaseTags = 0;         // CMB_CaseTags: case mode of tag values (0..4)
  bool AddGaps = false;     // CHK_AddGaps: every track starts at its first index
  bool InvertGaps = false;  // CHK_InvertGaps: each pregap is cut at the end of the track before
  std::u16string Comment;   // TXT_Comment
  std::u16string Year;      // TXT_Year
  std::u16string Genre;     // CMB_Genre

  // ---- The program's web address: in a written sheet's header and in what a format
  // writes about its writer.
  std::u16string HomePage;

  // ---- The configuration, as the dialog gave it when the split button was clicked.
  ConfigSnapshot Config;
};
