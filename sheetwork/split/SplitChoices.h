#pragma once
// What a split reads of the main window and of the configuration, copied when the split
// button is clicked: the work never reads a widget, and nothing here changes while it runs.
#include <cstdint>
#include <string>

#include "baselib/text/CTextFile.h"
#include "sheetwork/TaskStep.h"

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

  // ---- The configuration.
  bool DirNone = false;  // the output goes to the sheet's folder
  bool DirLast = true;   // to the folder of the last split
  bool DirPath = false;  // to a fixed folder
  std::u16string DirPathValue;
  bool DirPathAsk = true;  // the folder chooser is shown for a fixed folder too
  bool M3U = true;
  bool M3UMask = true;
  std::u16string M3UMaskValue;
  bool NewCue = true;
  bool NewCueMask = true;
  std::u16string NewCueMaskValue;
  bool NoOverwrite = true;
  bool TagUnicode = true;
  bool TagID3v1 = true;
  bool TagID3v2 = true;
  bool TagFlac = true;
  bool TagApe = true;
  bool TagWma = true;
  TextEncoding NewCueEncoding = TE_Utf8;  // CUE_Coding + 1
  int CodePage = 0;                       // of ANSI text files (the playlist, an ANSI sheet)
  bool CueComment = true;                 // the comment header before a written sheet
  std::u16string HomePage;                // the program's web address in that header
  uint8_t ReadMode = 4;                   // FileIOMode of the inputs and the outputs
  uint8_t WriteMode = 4;
  TaskOptions Thread;  // UseThread and ThreadLvl
};
