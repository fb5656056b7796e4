#pragma once
#include <string>
#include <string_view>

#include "baselib/text/CTextFile.h"

class CTextFileWriter : public CTextFile {
public:
  CTextFileWriter() { Mode = 2; }
  ~CTextFileWriter() override;

  // Creates or truncates the file and writes the encoding's byte-order mark (none for ANSI).
  bool Open(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline);
  // With append the content stays, no mark is written and writing continues at the end.
  bool OpenEx(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline, bool append);
  // False when any write failed (a full disk is a failure).
  bool Close() override;

  // Writes text up to its end or a NUL; CR LF, CR and LF become the chosen line end.
  // Returns the characters written (a CR LF counts two); -1 when closed or on failure.
  int Write(std::u16string_view text);
  bool WriteBom();

  NewlineMode Newline = NL_CRLF;

private:
  bool failed_ = false;
  char16_t LastChar = 0;
};
