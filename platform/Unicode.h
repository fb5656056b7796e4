#pragma once
// UTF-8 <-> UTF-16 conversion for the program's own use (paths, tool output).
// Text inside the program is UTF-16 (char16_t / std::u16string).
#include <cstdint>
#include <string>
#include <string_view>

// Decodes UTF-8; a byte that breaks a sequence becomes U+FFFD and is not swallowed.
// 4-byte sequences become surrogate pairs; 3-byte encoded surrogates are accepted.
std::u16string FromUtf8(std::string_view bytes);

// Encodes UTF-16 as UTF-8; a valid surrogate pair becomes one 4-byte sequence,
// a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// Appends one code point (at most 0x10FFFF) as UTF-8 in 1 to 4 bytes; a surrogate value
// gets its 3-byte form, which FromUtf8 and the text reader take back as that unit.
void AppendUtf8(std::string& out, uint32_t codePoint);
