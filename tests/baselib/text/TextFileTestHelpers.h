/*
 * Drives one CTextFileReader from Open to its last ReadLine and returns what it found as a
 * ReadResult, whose UTF-16 lines Join and Utf8Lines turn into UTF-8 for comparing. EncodeByHand
 * goes the other way, from UTF-16 text to file bytes. It still takes the mark from
 * CTextFile::MarkBytes, so only the bytes after the mark are worked out separately.
 */
#pragma once
// Shared by the text-file tests: reading a whole file into lines, and encoding text
// into the bytes of an encoding by hand (independent of the writer under test).
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/text/CTextFileReader.h"
#include "tests/common/TestSupport.h"

namespace texttest {

// When the file can't be opened the defaults stay, and a bomSize of -1 can't be confused with a
// file without a mark.
struct ReadResult {
  bool opened = false;
  TextEncoding encoding = TE_Detect;
  int bomSize = -1;
  std::vector<std::u16string> lines;
};

inline ReadResult ReadAll(const std::filesystem::path& file, TextEncoding forced, int codePage = 1252,
                          int max = 65536) {
  ReadResult result;
  CTextFileReader reader;
  result.opened = reader.Open(testsupport::U16(file.string()), codePage, forced);
  if (!result.opened) return result;
  result.encoding = reader.Encoding;
  result.bomSize = reader.BomSize;
  std::u16string line;
  while (reader.ReadLine(line, max)) result.lines.push_back(line);
  return result;
}

// Adds no separator, as lines carry their own ends. Joining before the conversion lets a surrogate
// pair split between two pieces become whole again; Utf8Lines converts each piece alone.
inline std::string Join(const std::vector<std::u16string>& lines) {
  std::u16string all;
  for (const auto& line : lines) all += line;
  return testsupport::U8(all);
}

inline std::vector<std::string> Utf8Lines(const std::vector<std::u16string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(testsupport::U8(line));
  return out;
}

// UTF-16 units as they stand (code points for UTF-32, pairs combined), with the mark.
inline std::vector<uint8_t> EncodeByHand(const std::u16string& text, TextEncoding encoding, bool mark = true) {
  std::vector<uint8_t> out;
  // Puts out the low `bytes` bytes of v: 0x20AC in two bytes is AC 20, or 20 AC when big.
  auto put = [&](uint32_t v, int bytes, bool big) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * (big ? bytes - 1 - k : k))));
  };
  const bool big = encoding == TE_Utf16BE || encoding == TE_Utf32BE;
  if (mark) {
    const std::string_view bom = CTextFile::MarkBytes(encoding);
    out.insert(out.end(), bom.begin(), bom.end());
  }
  if (encoding == TE_Utf8) {
    const std::string utf8 = testsupport::U8(text);
    out.insert(out.end(), utf8.begin(), utf8.end());
    return out;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t v = text[i];
    if (encoding == TE_Ansi) {
      // Keeps the low byte only, so it fits characters whose code equals their byte in the code
      // page: U+00E9 gives E9, but U+20AC would give AC.
      out.push_back(static_cast<uint8_t>(v));
    } else if (encoding == TE_Utf16LE || encoding == TE_Utf16BE) {
      put(v, 2, big);
    } else {
      if (v >= 0xD800 && v <= 0xDBFF && i + 1 < text.size()) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The unit after a high surrogate is
        // taken as its low half without a check; a high one at the very end goes out as it stands.
        v = 0x10000 + ((v - 0xD800) << 10) + (text[++i] - 0xDC00);
      }
      put(v, 4, big);
    }
  }
  return out;
}

}  // namespace texttest
