#pragma once
// The two checksums of a FLAC frame: the CRC-8 of its header (polynomial 0x07) and the
// CRC-16 of the whole frame (polynomial 0x8005), both high bit first, without reflection
// or final inversion, from 0. Each continues from a start value, so that a checksum can
// run over a new header and then over a body that was checked before.
#include <cstddef>
#include <cstdint>

uint8_t FlacCrc8(const uint8_t* data, size_t length, uint8_t start = 0);
uint16_t FlacCrc16(const uint8_t* data, size_t length, uint16_t start = 0);
