/*
 * Runs a text file as a series of commands, one per line. Parse takes a line's first token as the
 * keyword, asks the subclass through LookupCommand how to cut and count the rest, and hands the
 * tokens to ExecuteCommand. The reading methods share LineBuffer and Cursor: ReadLine fills the
 * buffer, and each token call goes on where the last one stopped. A bad line is logged and
 * skipped; once the file is open, only a false from ExecuteCommand makes Parse fail.
 */
#include "baselib/cue/CUE_Parser.h"

#include "baselib/StringHelpers.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string TrimmedBlanksAndTabs(std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

}  // namespace

CUE_Parser& CUE_Parser::operator=(const CUE_Parser& other) {
  if (&other == this) return *this;
  Log.Clear();
  Log.Lines = other.Log.Lines;
  Log.Levels = other.Log.Levels;
  Log.Values = other.Log.Values;
  Log.HeaderSeen = other.Log.HeaderSeen;
  Source = other.Source;
  SourceEncoding = other.SourceEncoding;
  return *this;
}

void CUE_Parser::Reset() {
  Log.Clear();
  Source.Release();
}

bool CUE_Parser::Parse(std::u16string_view path, int codePage, TextEncoding forced) {
  // Set before the open, so Source names the file even when opening fails. The log of an earlier
  // parse also survives that failure, since it is cleared later.
  Source.SetPath(path);
  if (!Reader.Open(std::u16string(path), codePage, forced)) return false;
  SourceEncoding = Reader.Encoding;
  LineNumber = 0;
  Log.Clear();
  while (ReadLine()) {
    ++LineNumber;
    FreeTokens();
    std::optional<std::u16string> command = NextToken();
    if (!command || command->empty()) continue;  // empty, blank or comment line
    bool split = true;
    int count = 0;
    if (!LookupCommand(*command, &split, &count)) {
      Log.AddFormatMessage(LOG_Warning, LineNumber, u"Command \"%s\" is unknown.", *command);
      continue;
    }
    UpperCaseText(*command);  // the keyword as the table spells it
    PushToken(*command);
    // A count of 2 means the keyword and one value, the only case where quotes inside the value
    // can be kept.
    Tokenize(split, count == 2);
    // Counts include the keyword but the messages leave it out: a count of 3 with two tokens
    // reports 2 expected and 1 found.
    if (count > 0 && TokenCount() != count) {
      Log.AddFormatMessage(LOG_Error, LineNumber, u"Wrong number of parameters for \"%s\" command: %d expected but %d found.",
                           Tokens[0], count - 1, TokenCount() - 1);
      continue;
    }
    // A count of -2 asks for at least two tokens, so a keyword alone is refused with "at least 1"
    // and 0 found.
    if (count < 0 && TokenCount() < -count) {
      Log.AddFormatMessage(LOG_Error, LineNumber,
                           u"Insufficient number of parameters for \"%s\" command: expected at least %d parameter(s) but %d found.",
                           Tokens[0], -count - 1, TokenCount() - 1);
      continue;
    }
    if (!ExecuteCommand(Tokens)) {
      Log.AddFormatMessage(LOG_Error, LineNumber, u"Critical error: operation interrupted at line %d.", LineNumber);
      Reader.Close();
      return false;
    }
  }
  Reader.Close();
  return true;
}

bool CUE_Parser::ReadLine() {
  if (!Reader.IsOpen || !Reader.ReadLine(LineBuffer, MaxLineLength + 1)) return false;
  if (!LineBuffer.empty() && LineBuffer.back() == u'\n') LineBuffer.pop_back();
  LineLength = static_cast<int>(LineBuffer.size());
  Cursor = 0;
  return true;
}

void CUE_Parser::SkipBlanks() {
  while (Cursor < LineLength && IsBlank(LineBuffer[Cursor])) ++Cursor;
}

std::optional<std::u16string> CUE_Parser::NextToken() {
  SkipBlanks();
  // A ';' starts a comment only where a token would begin; in a;b it is part of the token.
  if (Cursor >= LineLength || LineBuffer[Cursor] == u';') return std::nullopt;
  const std::u16string_view line(LineBuffer);
  size_t begin = Cursor, end;
  if (line[begin] == u'"') {
    ++begin;
    end = line.find(u'"', begin);
    // A missing closing quote lets the token run to the end of the line.
    if (end == std::u16string_view::npos) end = line.size();
    Cursor = static_cast<int>(end < line.size() ? end + 1 : end);
  } else {
    end = line.find_first_of(u" \t", begin);
    if (end == std::u16string_view::npos) end = line.size();
    Cursor = static_cast<int>(end);
  }
  return TrimmedBlanksAndTabs(line.substr(begin, end - begin));
}

// Quotes and ';' are ordinary characters here, so a free-text command keeps them.
std::optional<std::u16string> CUE_Parser::RestOfLine() {
  SkipBlanks();
  if (Cursor >= LineLength) return std::nullopt;
  std::u16string rest = TrimmedBlanksAndTabs(std::u16string_view(LineBuffer).substr(Cursor));
  Cursor = LineLength;
  return rest;
}

void CUE_Parser::Tokenize(bool split, bool valueToLastQuote) {
  if (!split) {
    if (auto rest = RestOfLine()) PushToken(std::move(*rest));
    return;
  }
  SkipBlanks();
  if (valueToLastQuote && Cursor < LineLength && LineBuffer[Cursor] == u'"') {
    const size_t last = LineBuffer.rfind(u'"');
    // For "12" Mix" the token is 12" Mix. If the opening quote is the only one, both positions are
    // equal and the loop below reads the value instead. Text after the last quote still becomes
    // tokens and so counts towards the total.
    if (last > static_cast<size_t>(Cursor)) {
      PushToken(TrimmedBlanksAndTabs(std::u16string_view(LineBuffer).substr(Cursor + 1, last - Cursor - 1)));
      Cursor = static_cast<int>(last + 1);
    }
  }
  while (auto token = NextToken()) PushToken(std::move(*token));
}
