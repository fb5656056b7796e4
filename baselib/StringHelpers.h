#pragma once
// Small stateless helpers on UTF-16 text and raw bytes, used across the program.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Code-page conversions; they never fail (U+FFFD for undecodable bytes, the page's
// default character "?" for characters it lacks). Code page 0 is the system ANSI page.
std::u16string AnsiToWide(std::string_view bytes, int codePage);
std::u16string Utf8ToWide(std::string_view bytes);
std::string WideToAnsi(std::u16string_view text, int codePage);
std::string WideToUtf8(std::u16string_view text);

uint16_t SwapBytes16(uint16_t v);
uint32_t SwapBytes32(uint32_t v);
uint64_t SwapBytes64(uint64_t v);
void ReverseBytes(void* buffer, size_t n);
void ZeroBuffer(void* buffer, size_t n);
void* CopyBuffer(void* dst, const void* src, size_t n);  // areas may overlap

// Path parts. Names from cue sheets may use '\' or '/' as the separator.
// GetFileNamePart: the part after the last separator (a closing '"' dropped);
// returns the index where it starts, -1 never (no null paths here).
int GetFileNamePart(std::u16string_view path, std::u16string& out);
// GetFolderPart: up to and including the last separator (an opening '"' dropped);
// returns its length, 0 when there is no separator.
int GetFolderPart(std::u16string_view path, std::u16string& out);

void TrimBlanks(std::u16string& text);        // spaces only, not tabs
void UpperCaseText(std::u16string& text);     // simple, length-preserving case mapping
void LowerCaseText(std::u16string& text);
void CapitalizeWords(std::u16string& text);
void CapitalizeFirstLetter(std::u16string& text);
bool IsLetter(char16_t c);

// \ / : * ? " < > | become '-'; the backslash only when withBackslash.
void ReplaceInvalidFileNameChars(std::u16string& text, bool withBackslash);

const char16_t* BoolToText(bool value);  // "True" / "False"
// label + pad characters up to 30 + delta characters.
std::u16string PadWithDots(std::u16string_view label, int delta = 0, char16_t pad = u'.');
std::u16string PadWithDots(std::string_view label, int delta = 0, char16_t pad = u'.');
