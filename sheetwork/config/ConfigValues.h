#pragma once
// The values of the configuration dialog as the settings group "Config" keeps them,
// with the defaults of a first run. List choices are indexes into the dialog's lists.
// The application reads and writes them through its settings store by ConfigValueFields.
#include <span>
#include <string>

#include "baselib/files/CBinFile.h"
#include "sheetwork/config/SettingsFields.h"

inline constexpr std::u16string_view DefaultDiscMask = u"[%A] %T";
inline constexpr std::u16string_view DefaultHiddenTime = u"20";
// The file access modes a stored ReadMode or WriteMode may name; any other is the last.
inline constexpr int FirstStoredIOMode = FileIO_Stdio;
inline constexpr int LastStoredIOMode = FileIO_PosixBuffered;

struct ConfigValues {
  // The stored values; their keys and first-run defaults are the rows of ConfigValues.cpp.
  bool CheckUpdates;
  bool ShowCents;
  bool SaveStatus;
  bool M3U;
  bool M3UMask;
  std::u16string M3UMaskValue;
  bool NewCue;
  bool NewCueMask;
  std::u16string NewCueMaskValue;
  bool DirNone;
  bool DirLast;
  bool DirPath;
  std::u16string DirPathValue;
  bool DirPathAsk;
  bool TagUnicode;
  bool TagID3v1;
  bool TagID3v2;
  bool TagFlac;
  bool TagApe;
  bool TagWma;
  int ReadMode;  // the list's index, which is the FileIOMode
  int WriteMode;
  bool NoOverwrite;
  bool UseThread;
  int ThreadLvl;
  std::u16string HiddenTime;
  int CodePage;   // index into CodePages; 0 is the system's ANSI code page
  bool CueComment;
  int CueCoding;  // 0 ANSI, 1 UTF-8 (readable by other programs) ... 5 UTF-32 big-endian

  ConfigValues();  // the defaults of a first run

  bool operator==(const ConfigValues&) const = default;
};

// A stored file access mode outside FirstStoredIOMode..LastStoredIOMode is the last.
int StoredIOModeOf(int stored);

// The rows of the group: every value's key, member, default and check.
std::span<const SettingsField<ConfigValues>> ConfigValueFields();
