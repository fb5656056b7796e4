#pragma once
// The CRC-32 of Ogg pages (polynomial 0x04C11DB7, high bits first, from 0, no inversion),
// folded with the carry-less multiply over long runs: the scan checks every page of a file.
#include <cstddef>
#include <cstdint>

uint32_t OggCrc(const uint8_t* data, size_t length, uint32_t start = 0);
// True when the checksum in a page's header is that of the page's bytes, taken with the
// checksum's own four bytes as zero.
bool OggPageChecksumHolds(const uint8_t* header, size_t headerBytes, const uint8_t* body, size_t bodyBytes);
