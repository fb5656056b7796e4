#pragma once
// The CRC-16 of long runs with the processor's carry-less multiply: every frame is checked
// as the file is measured and again as it is cut, so the checksum is most of a FLAC split's
// own time. A run is folded 64 bytes a step into four 128-bit remainders that stay congruent
// to it modulo the polynomial; the CRC of the last remainder's 16 bytes is then the run's.
#include <cstddef>
#include <cstdint>

// Shorter runs are cheaper through the byte tables.
inline constexpr size_t FoldedCrc16MinLength = 128;

// True when this processor has the instructions FoldCrc16 needs.
bool HasCarrylessMultiply();
// Folds the first whole 16-byte blocks of the run (length >= FoldedCrc16MinLength) into
// `folded`, whose CRC-16 from 0 equals the CRC-16 of those blocks continued from `start`.
// Returns the bytes folded; the caller continues over the rest with the tables.
size_t FoldCrc16(const uint8_t* data, size_t length, uint16_t start, uint8_t folded[16]);
