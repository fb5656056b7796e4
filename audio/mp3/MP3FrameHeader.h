#pragma once
// Decoding of MPEG audio frame headers (MPEG 1, 2 and 2.5; Layers I, II and III) and the
// sizes that follow from them. Nothing here reads a file.
#include <cstdint>

#include "audio/mp3/MP3FrameInfo.h"

// Fills info from h. False (and info.Valid 0) for a header without sync bits, of the
// reserved version or layer, free format (bit-rate index 0), bit-rate index 15 or
// sample-rate index 3.
bool DecodeFrameHeader(uint32_t h, MP3FrameInfo& info);

// The four header bytes in file order as one value.
inline uint32_t FrameHeaderValue(const uint8_t bytes[4]) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

// Bits per second for a version, layer and bit-rate index; 0 where the tables have none.
int FrameBitRate(int version, int layer, int bitRateIndex);
// Hz for a version and sample-rate index; 0 where the table has none.
int FrameSampleRate(int version, int sampleRateIndex);
int FrameSamples(int version, int layer);
// Bytes of a frame with these values, header included; 0 when any of them is 0.
int FrameBytes(int layer, int samplesPerFrame, int bitRate, int sampleRate, int padding);

// Where a Xing or Info tag sits in a frame, counted from its first byte: the end of the
// side information (MPEG 1: 36, or 21 in single-channel mode; MPEG 2 and 2.5: 21 or 13).
int XingTagOffset(const MP3FrameInfo& frame);
