#pragma once
// The main window's choices, kept in the settings group "Main". The window copies its
// controls into this struct and back.
#include <string>

class TMyRegistry;

struct MainSettings {
  static constexpr int CaseModes = 5;  // entries of the two case lists
  // Font sizes a window stays readable with; a stored size outside counts as none.
  static constexpr int MinFontSize = 4;
  static constexpr int MaxFontSize = 72;

  // The stored values; their keys and first-start defaults are the rows of MainSettings.cpp.
  int LanguageIndex;             // Lang_Pos
  std::u16string LanguageName;   // Lang_Txt
  int SavedFontSize;             // Font_Size; -1 for none
  std::u16string SavedFontName;  // Font_Name
  bool FileMask;                 // name the tracks by a mask
  int FileMaskIndex;             // selected mask; -1 when none is selected
  bool ReplaceUnderscore;
  int CaseFile;  // 0..4, else 0
  int CaseTags;  // 0..4, else 0
  bool AddGaps;
  bool InvertGaps;
  std::u16string LastDir;  // the output folder; empty leaves the window's alone

  MainSettings();  // the defaults of a first start
  void Read(const TMyRegistry& store);
  void Write(TMyRegistry& store) const;  // every value, whatever a failed one did
};

// The passes over "Main": false, leaving `settings` as it was, when the group cannot be
// opened.
bool LoadMainSettings(MainSettings& settings);
bool SaveMainSettings(const MainSettings& settings);
