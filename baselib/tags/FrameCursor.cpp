/*
 * Takes values one after another from a frame body in memory, each read starting where the last
 * one stopped. Skip moves the pointer and the count of bytes left together, which keeps them in
 * step. The cursor does not own the body, so the body must outlive it, while the strings it
 * returns are copies.
 */
#include "baselib/tags/FrameCursor.h"

#include <cstring>

#include "baselib/StringHelpers.h"

namespace {
constexpr int Latin1Page = 1252;

std::u16string FromLatin1(const uint8_t* bytes, size_t n) {
  return AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes), n), Latin1Page);
}
}  // namespace

std::optional<uint8_t> FrameCursor::ReadByte() {
  if (Left < 1) return std::nullopt;
  const uint8_t b = Next[0];
  Skip(1);
  return b;
}

std::optional<uint32_t> FrameCursor::ReadUInt32BE() {
  if (Left < 4) return std::nullopt;
  const uint32_t v = (uint32_t{Next[0]} << 24) | (uint32_t{Next[1]} << 16) | (uint32_t{Next[2]} << 8) | Next[3];
  Skip(4);
  return v;
}

std::optional<std::u16string> FrameCursor::ReadFixedLatin1(size_t n) {
  if (Left < n) return std::nullopt;
  std::u16string text = FromLatin1(Next, n);
  Skip(n);
  return text;
}

std::optional<std::u16string> FrameCursor::ReadLatin1() {
  if (Left < 1) return std::nullopt;
  const void* zero = std::memchr(Next, 0, Left);
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - Next) : Left;
  std::u16string text = FromLatin1(Next, length);
  // The bytes 41 42 00 43 give "AB" and use up three bytes, leaving 43. Without a 0 byte there is
  // no terminator to step over, and length + 1 would wrap Left around.
  Skip(zero ? length + 1 : length);
  return text;
}

std::optional<std::u16string> FrameCursor::ReadUtf16() {
  if (Left < 2) return std::nullopt;
  bool bigEndian = false;
  if (Next[0] == 0xFF && Next[1] == 0xFE) {
    Skip(2);
  } else if (Next[0] == 0xFE && Next[1] == 0xFF) {
    bigEndian = true;
    Skip(2);
  }
  std::u16string text;
  // Counted after the mark is skipped, so index 0 is the first unit of text. A body of just FF FE
  // gives an empty string, not an absent one.
  const size_t units = Left / 2;
  size_t i = 0;
  for (; i < units; ++i) {
    const uint8_t lo = bigEndian ? Next[2 * i + 1] : Next[2 * i];
    const uint8_t hi = bigEndian ? Next[2 * i] : Next[2 * i + 1];
    const char16_t unit = static_cast<char16_t>((hi << 8) | lo);
    if (unit == 0) break;
    text.push_back(unit);
  }
  // Up to and including the terminator; without one, every byte left (an odd one too).
  Skip(i < units ? 2 * (i + 1) : Left);
  return text;
}

std::string FrameCursor::ReadRest() {
  if (Left == 0) return {};
  std::string rest(reinterpret_cast<const char*>(Next), Left);
  Skip(Left);
  return rest;
}
