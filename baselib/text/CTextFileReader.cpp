#include "baselib/text/CTextFileReader.h"

#include <algorithm>
#include <climits>
#include <new>

#include "baselib/StringHelpers.h"

namespace {

constexpr int kCR = 0x0D;
constexpr int kLF = 0x0A;
constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

CTextFileReader::~CTextFileReader() { Close(); }

bool CTextFileReader::Open(const std::u16string& path, int codePage, TextEncoding forced) {
  if (forced > TE_Utf32BE) {
    Close();
    return false;
  }
  if (!OpenStream(path, false, codePage)) return false;

  TextEncoding found = TE_Ansi;
  int bomSize = 0;
  DetectBom(found, bomSize);
  BomSize = bomSize;
  Encoding = forced != TE_Detect ? forced : found;
  if (Encoding == TE_Ansi) {
    const TextEncoding scanned = ScanUtf8();
    if (forced == TE_Detect) Encoding = scanned;
  }
  if (Encoding == TE_Ansi) {
    try {
      LineBytes.assign(static_cast<size_t>(std::min(MaxLineBytes, kMaxAnsiPieceBytes)), 0);
    } catch (const std::bad_alloc&) {
      Close();
      return false;
    }
  }
  Rewind();
  return true;
}

bool CTextFileReader::Close() {
  const bool ok = CloseStream();
  LineBytes.clear();
  LineBytes.shrink_to_fit();
  MaxLineBytes = 0;
  pendingLow_ = 0;
  return ok;
}

bool CTextFileReader::Seek(int64_t offset, int whence) {
  pendingLow_ = 0;
  return CTextFile::Seek(offset, whence);
}

void CTextFileReader::Rewind() {
  pendingLow_ = 0;
  CTextFile::Rewind();
}

bool CTextFileReader::DetectBom(TextEncoding& encoding, int& bomSize) {
  unsigned char head[4] = {};
  std::rewind(Stream);
  const size_t got = std::fread(head, 1, sizeof head, Stream);
  const std::string_view bytes(reinterpret_cast<const char*>(head), got);
  // The four-byte marks first: FF FE 00 00 is UTF-32, not UTF-16 followed by a NUL.
  // A mark counts only when the file holds all its bytes, so a file of just
  // EF BB BF is an empty UTF-8 file.
  static constexpr TextEncoding kOrder[] = {TE_Utf32LE, TE_Utf32BE, TE_Utf16LE, TE_Utf16BE, TE_Utf8};
  for (TextEncoding candidate : kOrder) {
    const std::string_view mark = MarkBytes(candidate);
    if (bytes.starts_with(mark)) {
      encoding = candidate;
      bomSize = static_cast<int>(mark.size());
      return true;
    }
  }
  encoding = TE_Ansi;
  bomSize = 0;
  return false;
}

// One UTF-8 sequence from the stream. A byte that breaks a sequence is put back, so it
// is read again as the start of what follows (a broken sequence never swallows a line end).
// Overlong forms are let through; 3-byte encoded surrogates are taken as they stand.
CTextFileReader::Utf8Step CTextFileReader::ReadUtf8Sequence() {
  const int lead = std::getc(Stream);
  if (lead == EOF) return {Utf8Status::End, 0, 0};
  if (lead < 0x80) return {Utf8Status::Char, static_cast<uint32_t>(lead), 1};
  int extra;
  uint32_t value;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return {Utf8Status::Invalid, 0, 1};
  }
  int bytes = 1;
  for (int k = 0; k < extra; ++k) {
    const int c = std::getc(Stream);
    if (c == EOF) return {Utf8Status::Truncated, 0, bytes};
    if ((c & 0xC0) != 0x80) {
      std::ungetc(c, Stream);
      return {Utf8Status::Invalid, 0, bytes};
    }
    value = (value << 6) | static_cast<uint32_t>(c & 0x3F);
    ++bytes;
  }
  if (value > 0x10FFFF) return {Utf8Status::Invalid, 0, bytes};
  return {Utf8Status::Char, value, bytes};
}

TextEncoding CTextFileReader::ScanUtf8() {
  fseeko(Stream, BomSize, SEEK_SET);
  bool invalid = false;
  bool multiByte = false;
  int64_t line = 0;
  int64_t longest = 0;
  for (;;) {
    int c;
    if (!invalid) {
      const Utf8Step step = ReadUtf8Sequence();
      if (step.status == Utf8Status::End) break;
      line += step.bytes;
      // A sequence cut short by the end of the file does not make the file ANSI.
      if (step.status == Utf8Status::Truncated) break;
      if (step.status == Utf8Status::Invalid) {
        invalid = true;
        continue;
      }
      if (step.bytes > 1) multiByte = true;
      c = static_cast<int>(step.value);
    } else {
      c = std::getc(Stream);
      if (c == EOF) break;
      ++line;
    }
    if (c == kCR || c == kLF) {
      longest = std::max(longest, line);
      line = 0;
    }
  }
  longest = std::max(longest, line);
  MaxLineBytes = static_cast<int>(std::min<int64_t>(longest, INT_MAX - 2)) + 2;
  return !invalid && multiByte ? TE_Utf8 : TE_Ansi;
}

int CTextFileReader::ReadUnicodeChar(uint32_t value) {
  if (value > 0x10FFFF) return kReplacement;
  if (value < 0x10000) return static_cast<int>(value);
  value -= 0x10000;
  pendingLow_ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
  return static_cast<int>(0xD800 + (value >> 10));
}

int CTextFileReader::ReadChar() {
  if (pendingLow_) {
    const int low = pendingLow_;
    pendingLow_ = 0;
    return low;
  }
  switch (Encoding) {
    case TE_Utf8: {
      const Utf8Step step = ReadUtf8Sequence();
      if (step.status == Utf8Status::End) return -1;
      if (step.status == Utf8Status::Char) return ReadUnicodeChar(step.value);
      return kReplacement;
    }
    case TE_Utf16LE:
    case TE_Utf16BE: {
      const int b0 = std::getc(Stream);
      const int b1 = b0 == EOF ? EOF : std::getc(Stream);
      if (b1 == EOF) return -1;
      return Encoding == TE_Utf16LE ? (b1 << 8 | b0) : (b0 << 8 | b1);
    }
    case TE_Utf32LE:
    case TE_Utf32BE: {
      uint32_t value = 0;
      for (int k = 0; k < 4; ++k) {
        const int b = std::getc(Stream);
        if (b == EOF) return -1;
        value = Encoding == TE_Utf32LE ? value | static_cast<uint32_t>(b) << (8 * k) : value << 8 | static_cast<uint32_t>(b);
      }
      return ReadUnicodeChar(value);
    }
    default: {
      const int b = std::getc(Stream);
      return b == EOF ? -1 : b;
    }
  }
}

// After a CR: a following LF (past any NUL characters) belongs to the same line end;
// anything else is left for the next read.
void CTextFileReader::TakeLineEndAfterCR() {
  const off_t afterCR = ftello(Stream);
  if (afterCR < 0) return;
  int c;
  do {
    c = ReadChar();
  } while (c == 0);
  if (c != kLF) {
    fseeko(Stream, afterCR, SEEK_SET);
    pendingLow_ = 0;
  }
}

// The next character of a line: NUL characters are skipped, and CR LF, a lone CR and a
// lone LF all come as one LF; -1 at the end.
int CTextFileReader::ReadLineChar() {
  int c;
  do {
    c = ReadChar();
  } while (c == 0);
  if (c == kCR) {
    TakeLineEndAfterCR();
    c = kLF;
  }
  return c;
}

int CTextFileReader::ReadUnicodePiece(std::u16string& out, int maxChars) {
  for (int c = 0; c != kLF && static_cast<int>(out.size()) < maxChars;) {
    if ((c = ReadLineChar()) < 0) break;
    out.push_back(static_cast<char16_t>(c));
  }
  return static_cast<int>(out.size());
}

// The bytes of a line collect in LineBytes, which the scan sized for the longest line;
// a longer line (the file may have changed since) comes in pieces of the buffer's size.
int CTextFileReader::ReadAnsiPiece(std::u16string& out, int maxChars) {
  const size_t limit = std::min(LineBytes.size(), static_cast<size_t>(maxChars));
  size_t n = 0;
  for (int c = 0; c != kLF && n < limit;) {
    if ((c = ReadLineChar()) < 0) break;
    LineBytes[n++] = static_cast<char>(c);
  }
  out = AnsiToWide(std::string_view(LineBytes.data(), n), CodePage);
  if (static_cast<int>(out.size()) > maxChars) out.resize(static_cast<size_t>(maxChars));
  return static_cast<int>(out.size());
}

bool CTextFileReader::ReadLine(std::u16string& line, int max) {
  line.clear();
  if (!Stream || max < 2) return false;
  if (Encoding == TE_Ansi) ReadAnsiPiece(line, max - 1);
  else ReadUnicodePiece(line, max - 1);
  return !line.empty();
}

int CTextFileReader::ReadLine(char16_t* buffer, int max) {
  if (!buffer || max < 1) return -1;
  buffer[0] = 0;
  std::u16string line;
  if (!ReadLine(line, max)) return -1;
  std::copy(line.begin(), line.end(), buffer);
  buffer[line.size()] = 0;
  return static_cast<int>(line.size());
}
