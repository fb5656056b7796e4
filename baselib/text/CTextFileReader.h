#pragma once
#include <string>
#include <vector>

#include "baselib/text/CTextFile.h"

class CTextFileReader : public CTextFile {
public:
  CTextFileReader() { Mode = 1; }
  ~CTextFileReader() override;

  // Opens and sets up the encoding; a forced encoding of TE_Detect detects it from the
  // byte-order mark, else by scanning for valid UTF-8 (ANSI otherwise).
  bool Open(const std::u16string& path, int codePage, TextEncoding forced);
  bool Close() override;

  // The next line with one LF at its end (the last line may have none), at most
  // max - 1 characters, NUL-terminated; returns the characters stored, -1 at the end,
  // when closed, for a null buffer or max < 1. Longer lines come back in pieces.
  int ReadLine(char16_t* buffer, int max);
  // The same into a string; false at the end.
  bool ReadLine(std::u16string& line, int max = 65536);

  int MaxLineBytes = 0;

private:
  int ReadChar(int& bytesConsumed);
  bool DetectBom(TextEncoding& encoding, int& bomSize);
  TextEncoding ScanUtf8();
  std::vector<char> LineBytes;
};
