#pragma once
// The values of the configuration dialog as the settings group "Config" keeps them,
// with the defaults of a first run. List choices are indexes into the dialog's lists.
#include <string>

class TMyRegistry;

inline constexpr std::u16string_view DefaultDiscMask = u"[%A] %T";
inline constexpr std::u16string_view DefaultHiddenTime = u"20";
// The file access modes a stored ReadMode or WriteMode may name; any other is the last.
inline constexpr int FirstStoredIOMode = 1;
inline constexpr int LastStoredIOMode = 4;

struct ConfigValues {
  bool CheckUpdates = true;
  bool ShowCents = false;
  bool SaveStatus = true;
  bool M3U = true;
  bool M3UMask = true;
  std::u16string M3UMaskValue{DefaultDiscMask};
  bool NewCue = true;
  bool NewCueMask = true;
  std::u16string NewCueMaskValue{DefaultDiscMask};
  bool DirNone = false;
  bool DirLast = true;
  bool DirPath = false;
  std::u16string DirPathValue;
  bool DirPathAsk = true;
  bool TagUnicode = true;
  bool TagID3v1 = true;
  bool TagID3v2 = true;
  bool TagFlac = true;
  bool TagApe = true;
  bool TagWma = true;
  int ReadMode = LastStoredIOMode;
  int WriteMode = LastStoredIOMode;
  bool NoOverwrite = true;
  bool UseThread = true;
  int ThreadLvl = 3;
  std::u16string HiddenTime{DefaultHiddenTime};
  int CodePage = 0;  // index into CodePages; 0 is the system's ANSI code page
  bool CueComment = true;
  int CueCoding = 1;  // 0 ANSI, 1 UTF-8 (readable by other programs) ... 5 UTF-32 big-endian

  // Every value, missing or mistyped ones as their defaults.
  void Read(const TMyRegistry& store);
  // Every value, whatever a failed one did.
  void Write(TMyRegistry& store) const;

  bool operator==(const ConfigValues&) const = default;
};

// A stored file access mode outside FirstStoredIOMode..LastStoredIOMode is the last.
int StoredIOModeOf(int stored);
