#pragma once
#include <cstdint>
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
  bool Seek(int64_t offset, int whence) override;
  void Rewind() override;

  // The next line with one LF at its end (the last line may have none), at most
  // max - 1 characters, NUL-terminated; returns the characters stored, -1 at the end,
  // when closed, for a null buffer or max < 2 (no room for a character).
  // Longer lines come back in pieces; in ANSI a piece also ends when the line buffer
  // (at most kMaxAnsiPieceBytes bytes) is full.
  int ReadLine(char16_t* buffer, int max);
  // The same into a string; false at the end.
  bool ReadLine(std::u16string& line, int max = 65536);

  // The longest line the scan of an ANSI file found, in bytes with its line end, plus 2.
  int MaxLineBytes = 0;

  static constexpr int kMaxAnsiPieceBytes = 65536;

private:
  enum class Utf8Status { Char, Invalid, Truncated, End };
  struct Utf8Step {
    Utf8Status status;
    uint32_t value;
    int bytes;  // consumed from the stream
  };

  bool DetectBom(TextEncoding& encoding, int& bomSize);
  TextEncoding ScanUtf8();
  Utf8Step ReadUtf8Sequence();
  int ReadChar();  // the next UTF-16 unit of the file's encoding, -1 at the end
  int ReadUnicodeChar(uint32_t value);
  void TakeLineEndAfterCR();
  int ReadLineChar();
  int ReadAnsiPiece(std::u16string& out, int maxChars);
  int ReadUnicodePiece(std::u16string& out, int maxChars);

  std::vector<char> LineBytes;
  char16_t pendingLow_ = 0;  // second half of a pair whose first half was returned
};
