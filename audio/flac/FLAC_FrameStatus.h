#pragma once
// What reading a frame found. Bit 0x10 marks checksum and sync failures, bit 0x20
// failures to read (the data ended), bit 0x40 values the format does not allow.
#include <cstdint>

enum class FLAC_FrameStatus : uint8_t {
  Valid = 0,
  SyncError = 17,
  HeaderCrc8Error = 18,
  FrameCrc16Error = 19,
  HeaderReadError = 33,
  SubframeHeaderReadError = 34,
  ConstantReadError = 35,
  VerbatimReadError = 36,
  FixedReadError = 37,
  LpcReadError = 38,
  ReservedFieldError = 65,
  SampleRateFieldError = 66,
  ChannelFieldError = 67,
  BitsPerSampleFieldError = 68,
  ZeroFieldError = 69,
  SubframeTypeError = 70,
  SubframeZeroError = 71,
};

// The data ended before the frame did.
constexpr bool IsReadFailure(FLAC_FrameStatus status) { return (static_cast<uint8_t>(status) & 0x20) != 0; }

// The report's text of a status ("an unknown error" for any other code).
const char16_t* FrameStatusText(FLAC_FrameStatus status);
