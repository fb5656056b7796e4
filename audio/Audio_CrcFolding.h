#pragma once
// The CRCs of long runs with the processor's carry-less multiply, for the checksums that are
// most of a format's own time (FLAC's CRC-16 of every frame, Ogg's CRC-32 of every page, each
// checked as the file is measured and again as it is cut). A run is folded 64 bytes a step
// into four 128-bit remainders that stay congruent to it modulo the polynomial; the CRC of
// the last remainder's 16 bytes is then the run's. The CRCs are those that take the bytes'
// high bits first, with no final inversion.
#include <cstddef>
#include <cstdint>

// Shorter runs are cheaper through the byte tables.
inline constexpr size_t FoldedCrcMinLength = 128;

// The folding constants of one CRC: x^d and x^(d + 64) modulo its polynomial for the
// distances d a remainder is moved on by (one 16-byte block, two, four and eight).
struct CrcFolding {
  int Width = 0;
  uint64_t By128[2] = {0, 0};
  uint64_t By256[2] = {0, 0};
  uint64_t By512[2] = {0, 0};
  uint64_t By1024[2] = {0, 0};
};

// The constants of the CRC of `width` bits (at most 32) whose polynomial is x^width plus
// `polynomial` (0x8005 for FLAC's CRC-16, 0x04C11DB7 for Ogg's CRC-32).
CrcFolding MakeCrcFolding(int width, uint32_t polynomial);

// True when this processor has the instructions FoldCrc needs.
bool HasCarrylessMultiply();
// Where the processor has the 256-bit form of the carry-less multiply, a run is folded 128
// bytes a step; else 64.
// Folds the first whole 16-byte blocks of the run (length >= FoldedCrcMinLength) into
// `folded`, whose CRC from 0 equals the CRC of those blocks continued from `start`.
// Returns the bytes folded; the caller continues over the rest with the tables.
size_t FoldCrc(const CrcFolding& crc, const uint8_t* data, size_t length, uint32_t start, uint8_t folded[16]);
