#pragma once
// The main window's choices, kept in the settings group "Main". The window copies its
// controls into this struct and back; the defaults are those of a first start.
#include <string>

class TMyRegistry;

struct MainSettings {
  static constexpr int CaseModes = 5;  // entries of the two case lists
  // Font sizes a window stays readable with; a stored size outside counts as none.
  static constexpr int MinFontSize = 4;
  static constexpr int MaxFontSize = 72;

  int LanguageIndex = -1;        // Lang_Pos
  std::u16string LanguageName;   // Lang_Txt
  int SavedFontSize = -1;        // Font_Size
  std::u16string SavedFontName;  // Font_Name
  bool FileMask = true;          // name the tracks by a mask
  int FileMaskIndex = 0;         // selected mask; -1 when none is selected
  bool ReplaceUnderscore = false;
  int CaseFile = 0;  // 0..4, else 0
  int CaseTags = 0;  // 0..4, else 0
  bool AddGaps = false;
  bool InvertGaps = false;
  std::u16string LastDir;  // the output folder; empty leaves the window's alone

  void Read(const TMyRegistry& store);
  void Write(TMyRegistry& store) const;  // every value, whatever a failed one did
};

// The passes over "Main": false, leaving `settings` as it was, when the group cannot be
// opened.
bool LoadMainSettings(MainSettings& settings);
bool SaveMainSettings(const MainSettings& settings);
