/*
 * Turns UTF-16 text into the bytes of the chosen encoding. Write unifies line ends, may hold back
 * a trailing high surrogate, and sends the rest through Encode to WriteBytes, which adds to Size
 * and records failures. LastChar and pendingHigh_ carry state from one Write to the next; Close
 * writes out a waiting half and resets both, and its result covers the writes since the open.
 */
#include "baselib/text/CTextFileWriter.h"

#include "baselib/StringHelpers.h"
#include "platform/Unicode.h"

namespace {

constexpr char16_t kCR = 0x0D;
constexpr char16_t kLF = 0x0A;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at text[i]; a valid pair is one code point (and `units` is 2), a lone
// surrogate stands for itself.
uint32_t CodePointAt(std::u16string_view text, size_t i, int& units) {
  if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    units = 2;
    // Each half gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<uint32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  units = 1;
  return text[i];
}

void AppendOrdered(std::string& out, uint32_t value, int bytes, bool bigEndian) {
  for (int k = 0; k < bytes; ++k) {
    // For 0x1234 in two bytes, big-endian shifts by 8, then 0, and gives 12 34; little-endian
    // gives 34 12.
    const int shift = 8 * (bigEndian ? bytes - 1 - k : k);
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

}  // namespace

CTextFileWriter::~CTextFileWriter() { Close(); }

bool CTextFileWriter::Open(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline) {
  return OpenEx(path, codePage, encoding, newline, false);
}

bool CTextFileWriter::OpenEx(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline,
                             bool append) {
  if (encoding < TE_Ansi || encoding > TE_Utf32BE) {
    Close();
    return false;
  }
  if (!OpenStream(path, append, codePage)) return false;
  // Set after OpenStream, whose Close resets Encoding, and before WriteBom, which picks the mark
  // by it.
  Encoding = encoding;
  Newline = newline;
  if (!append && !WriteBom()) {
    Close();
    return false;
  }
  return true;
}

bool CTextFileWriter::Close() {
  // A half whose partner never came is written alone. This must come before CloseStream, which
  // resets the Encoding and CodePage that Encode uses.
  if (Stream && pendingHigh_) WriteBytes(Encode(std::u16string(1, pendingHigh_)));
  // A write lost while stdio emptied its buffer leaves the error flag set.
  if (Stream && std::ferror(Stream)) failed_ = true;
  const bool closed = CloseStream();
  const bool ok = closed && !failed_;
  failed_ = false;
  LastChar = 0;
  pendingHigh_ = 0;
  return ok;
}

bool CTextFileWriter::WriteBom() {
  if (!Stream || fseeko(Stream, 0, SEEK_SET) != 0) return false;
  const std::string_view mark = MarkBytes(Encoding);
  BomSize = static_cast<int>(mark.size());
  // Counting restarts here, so Size includes the mark that WriteBytes adds next.
  Size = 0;
  return WriteBytes(std::string(mark));
}

std::u16string CTextFileWriter::LineEnd() const {
  if (Newline == NL_LF) return u"\n";
  if (Newline == NL_CR) return u"\r";
  return u"\r\n";
}

std::string CTextFileWriter::Encode(std::u16string_view text) const {
  if (Encoding == TE_Ansi) return WideToAnsi(text, CodePage);
  std::string out;
  const bool bigEndian = Encoding == TE_Utf16BE || Encoding == TE_Utf32BE;
  for (size_t i = 0; i < text.size();) {
    int units = 1;
    switch (Encoding) {
      case TE_Utf16LE:
      case TE_Utf16BE:
        AppendOrdered(out, text[i], 2, bigEndian);
        break;
      case TE_Utf32LE:
      case TE_Utf32BE:
        AppendOrdered(out, CodePointAt(text, i, units), 4, bigEndian);
        break;
      default:  // UTF-8; a lone surrogate keeps its 3-byte form, which our reader takes back
        AppendUtf8(out, CodePointAt(text, i, units));
        break;
    }
    i += static_cast<size_t>(units);
  }
  return out;
}

bool CTextFileWriter::WriteBytes(const std::string& bytes) {
  if (bytes.empty()) return true;
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), Stream);
  Size += static_cast<int64_t>(written);
  if (written == bytes.size()) return true;
  failed_ = true;
  return false;
}

int CTextFileWriter::Write(std::u16string_view text) {
  if (!Stream) return -1;
  // Without a NUL, find returns npos and substr keeps the whole text.
  text = text.substr(0, text.find(u'\0'));
  if (text.empty()) return 0;

  std::u16string out;
  if (pendingHigh_) out.push_back(pendingHigh_);
  pendingHigh_ = 0;
  // The carried half was already counted by the Write that held it back, so it is left out of this
  // count.
  const size_t carried = out.size();
  const std::u16string lineEnd = LineEnd();
  size_t i = 0;
  // The line end of a CR that ended the previous Write is already written.
  if (LastChar == kCR && text[0] == kLF) i = 1;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == kCR || c == kLF) {
      out += lineEnd;
      // Skips the LF of a CR LF so the pair gives one line end: with NL_LF, "a\r\nb" is written as
      // "a\nb" and counts 3.
      if (c == kCR && i + 1 < text.size() && text[i + 1] == kLF) ++i;
    } else {
      out.push_back(c);
    }
  }
  // Taken from the caller's text, not from out: under NL_CR a converted LF also ends in CR, and an
  // LF starting the next Write would then be dropped.
  LastChar = text.back();
  const int count = static_cast<int>(out.size() - carried);

  // UTF-16 encodes each unit by itself, so the halves of a pair may go out in separate writes.
  const bool unitsStandAlone = Encoding == TE_Utf16LE || Encoding == TE_Utf16BE;
  if (!unitsStandAlone && !out.empty() && IsHighSurrogate(out.back())) {
    pendingHigh_ = out.back();
    out.pop_back();
  }
  if (!WriteBytes(Encode(out))) return -1;
  return count;
}
