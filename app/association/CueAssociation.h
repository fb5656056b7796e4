#pragma once
// The program as the handler of cue sheets on a freedesktop desktop: a desktop entry
// "Korvalin.file.desktop" (the file type of cue sheets) that starts the program with the
// sheet as its one argument and records which program file and version registered it,
// and the default for application/x-cue in the user's mimeapps.list files. The folders
// come from the XDG_* variables.
#include <string>
#include <string_view>

inline constexpr std::string_view CueMimeType = "application/x-cue";
inline constexpr std::string_view CueDesktopId = "Korvalin.file.desktop";
// The file type that versions up to 0.5 registered.
inline constexpr std::string_view OldCueDesktopId = "Korvalin.desktop";

struct CueAssociationState {
  // 0 this program; 1 none; 2 another program (Text: its entry, or "(none)"); 3 an older
  // version elsewhere ("<= v0.5" or "v" and its version); 4 this version, at another
  // path (Text: that path, or "(none)"); -1 the user's folders cannot be found.
  int State = -1;
  std::u16string Text;
};

// Reads only; creates and changes nothing. Paths compare exactly.
CueAssociationState CheckCueAssociation(const std::u16string& executable);
// For the running program (AppExecutable).
CueAssociationState CheckCueAssociation();

// Writes the icon into the user's hicolor theme, the desktop entry, then the default in
// $XDG_CONFIG_HOME/mimeapps.list and in each desktop-specific one there that takes
// precedence over it; every file is replaced whole through a temporary file. False at
// the first failure (what was written stays).
bool RegisterCueAssociation(const std::u16string& executable);
bool RegisterCueAssociation();

// The question at start for the state (its text as the message's argument): on Yes it
// registers the running program and tells the result. State 0 asks nothing; -1 only
// reports the error.
void AskCueAssociation(void* owner, const CueAssociationState& state);
// RegisterCueOK or RegisterCueERR.
void ShowCueRegisterResult(void* owner, bool registered);
