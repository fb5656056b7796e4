#pragma once
#include <string>
#include <string_view>

#include "baselib/text/CTextFile.h"

class CTextFileWriter : public CTextFile {
public:
  CTextFileWriter() { Mode = 2; }
  ~CTextFileWriter() override;

  // Creates or truncates the file and writes the encoding's byte-order mark (none for ANSI).
  // False for an encoding outside TE_Ansi..TE_Utf32BE.
  bool Open(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline);
  // With append the content stays, no mark is written and writing continues at the end.
  bool OpenEx(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline, bool append);
  // False when any write failed (a full disk is a failure).
  bool Close() override;

  // Writes text up to its end or a NUL; CR LF, CR and LF become the chosen line end, also
  // when a CR ends one Write and an LF starts the next. Returns the characters written
  // (a CR LF counts two); -1 when closed or on failure.
  // The first half of a surrogate pair at the end of a Write waits for the second half
  // (in every encoding but UTF-16), so a pair is always written as one character.
  int Write(std::u16string_view text);
  bool WriteBom();

  NewlineMode Newline = NL_CRLF;

private:
  std::u16string LineEnd() const;
  std::string Encode(std::u16string_view text) const;
  bool WriteBytes(const std::string& bytes);

  bool failed_ = false;
  char16_t LastChar = 0;
  char16_t pendingHigh_ = 0;  // written with the next Write or at Close
};
