#pragma once
// The decisions of the configuration dialog, apart from its widgets.
#include <string>
#include <string_view>

// An empty (or blank) disc mask becomes "[%A] %T"; any other stays as typed.
std::u16string NormalizeDiscMask(std::u16string_view text);

// The hidden-track margin as a decimal whole number: a positive one in plain decimal
// form, anything else (not a number, too long for an int, zero or negative) "20".
std::u16string NormalizeHiddenTime(std::u16string_view text);
// The seconds of a normalised margin.
int HiddenTimeSeconds(std::u16string_view text);

struct ConfigChecks {
  bool M3U = false;
  bool M3UMask = false;
  bool NewCue = false;
  bool NewCueMask = false;
  bool DirPath = false;  // the fixed-folder radio button is selected
};

struct ConfigEnables {
  bool M3UMask = false;       // CHK_M3UMask
  bool M3UMaskValue = false;  // TXT_M3UMask, BTN_M3UMask
  bool NewCueMask = false;
  bool NewCueMaskValue = false;
  bool DirPath = false;  // TXT_DirPath, BTN_DirPath, CHK_DirPathAsk
  bool operator==(const ConfigEnables&) const = default;
};

ConfigEnables ConfigEnableRules(const ConfigChecks& checks);

// Which output-folder radio button stored flags select: the last one set in the order
// none, last, path (0, 1, 2); -1 when none is set.
int SelectedDirChoice(bool dirNone, bool dirLast, bool dirPath);
