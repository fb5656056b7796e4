/*
 * Stores a level and a value for each line in vectors parallel to Lines, and converts entries to
 * and from "level|value|text" under a header line. AddMessage extends all three and Clear empties
 * all three; the getters check only Count(), so the lengths must stay equal. ParseLine expects the
 * lines in file order from index 0, because HeaderSeen and the entry before decide how a line is
 * read.
 */
#include "baselib/text/TextLineLog.h"

#include <climits>
#include <string_view>

#include "baselib/text/CTextFileWriter.h"
#include "platform/Numbers.h"

namespace {

// A level is read from the low byte of the number, taken as signed; anything outside
// the four levels is "other".
LogLevel LevelFromNumber(int64_t number) {
  // For example, 257 has the low byte 1 and gives LOG_Info, while 255 becomes -1 and gives
  // LOG_Other.
  const auto low = static_cast<int8_t>(static_cast<uint8_t>(number & 0xFF));
  return low >= LOG_Other && low <= LOG_Error ? static_cast<LogLevel>(low) : LOG_Other;
}

int ValueFromNumber(int64_t number) {
  if (number < -1) return -1;
  return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

}  // namespace

int TextLineLog::Add(std::u16string text) { return AddMessage(std::move(text), LOG_Other, -1); }

bool TextLineLog::AddCopy(const std::u16string& text, int lineIndex) { return ParseLine(text, lineIndex); }

int TextLineLog::AddMessage(std::u16string text, LogLevel level, int value) {
  // The qualified call matters: the virtual Add would lead back to AddMessage without end.
  const int index = TextLine::Add(std::move(text));
  Levels.push_back(level);
  Values.push_back(value);
  return index;
}

void TextLineLog::Clear() {
  Levels.clear();
  Values.clear();
  TextLine::Clear();
}

LogLevel TextLineLog::GetLevel(int i) const { return i >= 0 && i < Count() ? Levels[static_cast<size_t>(i)] : LOG_Other; }

int TextLineLog::GetValue(int i) const { return i >= 0 && i < Count() ? Values[static_cast<size_t>(i)] : -1; }

bool TextLineLog::WriteLine(CTextFileWriter* writer, int i) const {
  if (!writer || !GetLine(i)) return false;
  // The header goes out with entry 0, so an empty list saves no header.
  if (i == 0 && (writer->Write(LOG_FILE_HEADER) < 0 || writer->Write(u"\n") < 0)) return false;
  if (writer->Write(Format(u"%d|%d|", GetLevel(i), GetValue(i))) < 0) return false;
  // Text with line feeds inside spans several file lines, which ParseLine joins again on loading.
  return TextLine::WriteLine(writer, i);
}

bool TextLineLog::ParseLine(const std::u16string& text, int lineIndex) {
  if (lineIndex == 0) {
    HeaderSeen = text.starts_with(LOG_FILE_HEADER);
    if (HeaderSeen) return true;
  }
  // Without the header the file is plain text, and even a line like "1|2|x" is kept whole.
  if (!HeaderSeen) return AddMessage(text, LOG_Other, -1) >= 0;

  // "level|value|text"; a line without that prefix continues the entry before it.
  const std::u16string_view line(text);
  size_t used = 0;
  const int64_t first = ReadLeadingInt(line, &used);
  bool entry = false;
  LogLevel level = LOG_Other;
  int value = -1;
  std::u16string_view rest = line;
  // For "2|17|Missing" the first number gives LOG_Warning, the second the value 17, and rest ends
  // as "Missing".
  if (used < line.size() && line[used] == u'|') {
    level = LevelFromNumber(first);
    rest = line.substr(used + 1);
    const int64_t second = ReadLeadingInt(rest, &used);
    if (used < rest.size() && rest[used] == u'|') {
      entry = true;
      value = ValueFromNumber(second);
      rest = rest.substr(used + 1);
    }
  }
  // With no entry in the list there is nothing to continue, so the line starts one.
  if (entry || Count() == 0) return AddMessage(std::u16string(rest), level, value) >= 0;

  if (!rest.empty() && (rest.back() == u'\r' || rest.back() == u'\n')) rest.remove_suffix(1);
  // Always joined with a line feed, so blank lines inside an entry survive a reload.
  std::u16string& last = Lines.back();
  last.push_back(u'\n');
  last.append(rest);
  return true;
}
