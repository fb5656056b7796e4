#pragma once
// Small helpers shared by the cue-sheet tests.
#include <string>
#include <vector>

#include "baselib/cue/CUE_SheetParser.h"
#include "tests/common/TestSupport.h"

namespace cuetest {

// Writes `bytes` to a file of `dir` and parses it (code page 1252, encoding detected).
inline bool ParseBytes(const testsupport::TempDir& dir, const std::string& bytes, CUE_SheetParser& sheet,
                       int codePage = 1252, TextEncoding forced = TE_Detect) {
  static int counter = 0;
  const std::string name = "sheet" + std::to_string(counter++) + ".cue";
  testsupport::WriteText(dir / name, bytes);
  return sheet.Parse(dir.u16(name), codePage, forced);
}

struct LogEntry {
  int level;
  int line;
  std::u16string text;
  bool operator==(const LogEntry&) const = default;
};

inline std::vector<LogEntry> LogOf(const CUE_SheetParser& sheet) {
  std::vector<LogEntry> entries;
  for (int i = 0; i < sheet.Log.Count(); ++i)
    entries.push_back({sheet.Log.GetLevel(i), sheet.Log.GetValue(i), *sheet.Log.GetLine(i)});
  return entries;
}

inline std::string Describe(const std::vector<LogEntry>& entries) {
  std::string out;
  for (const LogEntry& e : entries)
    out += std::to_string(e.level) + "|" + std::to_string(e.line) + "|" + testsupport::U8(e.text) + "\n";
  return out;
}

// Milliseconds to whole CD frames, for comparing with tools that count frames.
inline long ToFrames(long double ms) { return ms < 0 ? -1 : CUE_Time::MsToFrames(static_cast<double>(ms)); }

}  // namespace cuetest
