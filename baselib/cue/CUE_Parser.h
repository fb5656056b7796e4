#pragma once
// A general line-and-command reader: reads lines of a text file, cuts them into tokens,
// checks the number of parameters of each command and logs its messages by line number.
// The commands themselves belong to a subclass.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/cue/CUE_Filename.h"
#include "baselib/text/CTextFileReader.h"
#include "baselib/text/TextLineLog.h"

class CUE_Parser {
public:
  static constexpr int MaxLineLength = 32767;

  CUE_Parser() = default;
  CUE_Parser(const CUE_Parser&) = delete;
  // Copies the log and the source (never the reader's state).
  CUE_Parser& operator=(const CUE_Parser& other);
  virtual ~CUE_Parser() = default;

  // Finds a command's keyword: its tokenize flag (false: the rest of the line is one
  // token) and its token count including the keyword (above 0 exactly, below 0 at least
  // its absolute value, 0 any).
  virtual bool LookupCommand(std::u16string_view keyword, bool* tokenize, int* count) = 0;
  // Runs a command; false aborts the parse.
  virtual bool ExecuteCommand(const std::vector<std::u16string>& tokens) = 0;

  // The line loop. False when the file cannot be opened (no message) or a command aborts.
  bool Parse(std::u16string_view path, int codePage, TextEncoding forced);

  bool ReadLine();
  // The next token, or nullopt at the end of the line or at a ';' comment.
  std::optional<std::u16string> NextToken();
  // The rest of the line, trimmed; nullopt at the end of the line.
  std::optional<std::u16string> RestOfLine();
  // All tokens (split), or the rest of the line as one token. With valueToLastQuote a
  // first token that begins with '"' runs to the last '"' of the line, so a one-value
  // command keeps a value such as 12" Mix that holds quotes.
  void Tokenize(bool split, bool valueToLastQuote = false);
  void PushToken(std::u16string token) { Tokens.push_back(std::move(token)); }
  void FreeTokens() { Tokens.clear(); }
  int TokenCount() const { return static_cast<int>(Tokens.size()); }

  // Empties the log and releases the source.
  void Reset();
  bool HasSource() const { return Source.HasPath() || Log.Count() > 0; }

  CTextFileReader Reader;
  std::u16string LineBuffer;
  int Cursor = 0;
  int LineLength = 0;
  int LineNumber = 0;
  std::vector<std::u16string> Tokens;
  TextLineLog Log;
  CUE_Filename Source;
  // The encoding the source was read in (detected or forced).
  TextEncoding SourceEncoding = TE_Ansi;

private:
  void SkipBlanks();
};
