/*
 * Reads and writes the fields straight in the 34-byte body, so no decoded copy can fall out of
 * step with it. Block sizes take bytes 0 to 3, frame sizes 4 to 9, one packed 64-bit word 10 to 17
 * and the MD5 18 to 33.
 */
#include "audio/flac/FLAC_StreamInfo.h"

#include <cstring>

#include "baselib/ByteOrder.h"

uint32_t FLAC_StreamInfo::MinBlockSize() const { return ReadBE16(Body.data()); }
uint32_t FLAC_StreamInfo::MaxBlockSize() const { return ReadBE16(Body.data() + 2); }
uint32_t FLAC_StreamInfo::MinFrameSize() const { return ReadBE24(Body.data() + 4); }
uint32_t FLAC_StreamInfo::MaxFrameSize() const { return ReadBE24(Body.data() + 7); }
// Bytes 10 to 17: rate (20 bits), channels - 1 (3), bits - 1 (5), total samples (36).
uint32_t FLAC_StreamInfo::SampleRate() const { return static_cast<uint32_t>(ReadBE(Body.data() + 10, 8) >> 44); }
// The shift drops the 5 + 36 bits below; a stored 1 gives 2 channels.
uint32_t FLAC_StreamInfo::Channels() const { return static_cast<uint32_t>(ReadBE(Body.data() + 10, 8) >> 41 & 7) + 1; }
uint32_t FLAC_StreamInfo::BitsPerSample() const {
  return static_cast<uint32_t>(ReadBE(Body.data() + 10, 8) >> 36 & 31) + 1;
}
uint64_t FLAC_StreamInfo::TotalSamples() const { return ReadBE(Body.data() + 10, 8) & 0xFFFFFFFFFull; }

// Bytes 18 to 33 are left alone, so a new body keeps its zero digest.
void FLAC_StreamInfo::SetFields(uint32_t minBlock, uint32_t maxBlock, uint32_t minFrame, uint32_t maxFrame,
                                uint32_t sampleRate, uint32_t channels, uint32_t bitsPerSample,
                                uint64_t totalSamples) {
  WriteBE(Body.data(), minBlock & 0xFFFF, 2);
  WriteBE(Body.data() + 2, maxBlock & 0xFFFF, 2);
  WriteBE(Body.data() + 4, minFrame & 0xFFFFFF, 3);
  WriteBE(Body.data() + 7, maxFrame & 0xFFFFFF, 3);
  // Each value is masked before its shift, else a wide one would spill into its neighbour.
  const uint64_t packed = uint64_t{sampleRate & 0xFFFFF} << 44 | uint64_t{(channels - 1) & 7} << 41 |
                          uint64_t{(bitsPerSample - 1) & 31} << 36 | (totalSamples & 0xFFFFFFFFFull);
  WriteBE(Body.data() + 10, packed, 8);
}

void FLAC_StreamInfo::Md5(uint8_t (&digest)[16]) const { std::memcpy(digest, Body.data() + 18, 16); }
