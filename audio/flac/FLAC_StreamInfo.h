#pragma once
// The STREAMINFO block: its header and its 34-byte body, with the fields read from and
// written into the body as the stream stores them (big-endian bit fields).
#include <array>
#include <cstdint>

#include "audio/flac/FLAC_BlockHeader.h"

struct FLAC_StreamInfo {
  static constexpr uint32_t BodySize = 34;

  FLAC_BlockHeader Header;
  std::array<uint8_t, BodySize> Body{};

  uint32_t MinBlockSize() const;
  uint32_t MaxBlockSize() const;
  uint32_t MinFrameSize() const;
  uint32_t MaxFrameSize() const;
  uint32_t SampleRate() const;
  uint32_t Channels() const;       // the stored field + 1
  uint32_t BitsPerSample() const;  // the stored field + 1
  uint64_t TotalSamples() const;   // 0: unknown
  // The MD5 signature of the decoded audio (all zero: not computed).
  void Md5(uint8_t (&digest)[16]) const;

  // Fills the body; values wider than their fields are cut to the field.
  void SetFields(uint32_t minBlock, uint32_t maxBlock, uint32_t minFrame, uint32_t maxFrame, uint32_t sampleRate,
                 uint32_t channels, uint32_t bitsPerSample, uint64_t totalSamples);
};
