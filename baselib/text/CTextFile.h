#pragma once
// Line-oriented UTF-16 text files in ANSI (a code page), UTF-8, UTF-16 and UTF-32.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "baselib/files/CFile.h"

enum TextEncoding : uint8_t {
  TE_Detect = 0,  // reading only
  TE_Ansi = 1,
  TE_Utf8 = 2,
  TE_Utf16LE = 3,
  TE_Utf16BE = 4,
  TE_Utf32LE = 5,
  TE_Utf32BE = 6,
};

enum NewlineMode : uint8_t {
  NL_CRLF = 1,
  NL_LF = 2,
  NL_CR = 3,
};

class CTextFile : public CFile {
public:
  ~CTextFile() override;
  bool IsEOF() const override;
  int64_t Tell() const override;
  bool Seek(int64_t offset, int whence) override;
  void Rewind() override;  // to the first byte after the byte-order mark

  // The byte-order mark of an encoding; empty for ANSI (and for detect).
  static std::string_view MarkBytes(TextEncoding encoding);

  std::FILE* Stream = nullptr;
  TextEncoding Encoding = TE_Ansi;
  int CodePage = 0;
  int BomSize = 0;

protected:
  bool OpenStream(const std::u16string& path, bool append, int codePage);
  bool CloseStream();
};
