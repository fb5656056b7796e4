#pragma once
// Walks the body of an ID3v2 frame. Every step that needs more bytes than are left gives
// an absent value and consumes nothing, so a short body never reads past its end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class FrameCursor {
public:
  FrameCursor(const uint8_t* body, size_t size) : Next(body), Left(body ? size : 0) {}

  size_t BytesLeft() const { return Left; }
  std::optional<uint8_t> ReadByte();
  std::optional<uint32_t> ReadUInt32BE();
  // Exactly n bytes in code page 1252 (a comment's language).
  std::optional<std::u16string> ReadFixedLatin1(size_t n);
  // A code-page-1252 string up to and including its 0 byte, or all bytes left.
  std::optional<std::u16string> ReadLatin1();
  // A UTF-16 string after an optional byte-order mark, up to and including its 0 unit,
  // or all bytes left; absent with fewer than 2 bytes.
  std::optional<std::u16string> ReadUtf16();
  std::optional<std::u16string> ReadString(bool unicode) { return unicode ? ReadUtf16() : ReadLatin1(); }
  // All bytes left.
  std::string ReadRest();

private:
  void Skip(size_t n) {
    Next += n;
    Left -= n;
  }

  const uint8_t* Next;
  size_t Left;
};
