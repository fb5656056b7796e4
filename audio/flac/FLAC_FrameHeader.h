#pragma once
// One decoded frame header.
#include <cstdint>

struct FLAC_FrameHeader {
  // Bits of Header: 31..18 the sync code, 17 reserved, 16 blocking strategy (set: the
  // header carries a sample number), 15..12 block-size code, 11..8 sample-rate code,
  // 7..4 channel assignment, 3..1 sample size, 0 reserved.
  static constexpr uint32_t SyncCode = 0x3FFE;
  static constexpr uint32_t ReservedBit = 1u << 17;
  static constexpr uint32_t BlockingBit = 1u << 16;
  static constexpr uint32_t ZeroBit = 1u;
  // Channel types.
  static constexpr int Undefined = 0;
  static constexpr int Independent = 1;
  static constexpr int LeftSide = 2;
  static constexpr int RightSide = 3;
  static constexpr int MidSide = 4;

  uint32_t Header = 0;       // the first four header bytes, big-endian
  int64_t Position = 0;      // file position of the sync code
  int32_t FrameNumber = -1;  // -1 when the header carries a sample number
  int64_t SampleNumber = -1; // -1 when the header carries a frame number
  int32_t BlockSize = 0;     // samples per channel
  int32_t SampleRate = 0;    // Hz; -1 for an undefined code
  int32_t Channels = 0;      // -1 for an undefined code
  int32_t ChannelType = 0;
  int32_t BitsPerSample = 0; // -1 for an undefined code
  uint8_t Crc8 = 0;          // as stored

  int BlockSizeCode() const { return static_cast<int>(Header >> 12 & 15); }
  int SampleRateCode() const { return static_cast<int>(Header >> 8 & 15); }
  int ChannelCode() const { return static_cast<int>(Header >> 4 & 15); }
  int SampleSizeCode() const { return static_cast<int>(Header >> 1 & 7); }
};
