#pragma once
// Text lines that carry a level and a value (the source line number, or -1);
// the cue-sheet parser logs into one and the log window shows, saves and reloads it.
#include <cstdint>
#include <vector>

#include "baselib/text/TextLine.h"

enum LogLevel : uint8_t {
  LOG_Other = 0,
  LOG_Info = 1,
  LOG_Warning = 2,
  LOG_Error = 3,
};

inline constexpr char16_t LOG_FILE_HEADER[] = u"#Korvalin log file#";

class TextLineLog : public TextLine {
public:
  int Add(std::u16string text) override;              // level 0, value -1
  bool AddCopy(const std::u16string& text, int lineIndex) override;  // ParseLine
  bool WriteLine(CTextFileWriter* writer, int i) const override;
  void Clear() override;

  int AddMessage(std::u16string text, LogLevel level, int value);
  template <class... A>
  int AddFormatMessage(LogLevel level, int value, std::u16string_view format, const A&... args) {
    return AddMessage(Format(format, args...), level, value);
  }
  bool ParseLine(const std::u16string& text, int lineIndex);

  LogLevel GetLevel(int i) const;  // 0 outside the list
  int GetValue(int i) const;       // -1 outside the list

  bool HeaderSeen = false;
  std::vector<LogLevel> Levels;
  std::vector<int> Values;
};
