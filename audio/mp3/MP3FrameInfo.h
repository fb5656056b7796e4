#pragma once
// What one MPEG audio frame header says: the raw 32-bit header h (bit 31 is the first bit
// of the first byte) and the values decoded from it.
#include <cstdint>

struct MP3FrameInfo {
  // Version field values.
  static constexpr int VersionMpeg25 = 0;
  static constexpr int VersionReserved = 1;
  static constexpr int VersionMpeg2 = 2;
  static constexpr int VersionMpeg1 = 3;
  // Layer field values.
  static constexpr int LayerReserved = 0;
  static constexpr int LayerIII = 1;
  static constexpr int LayerII = 2;
  static constexpr int LayerI = 3;
  static constexpr int SingleChannel = 3;  // channel mode

  uint32_t Header = 0;
  int BitRate = 0;          // bits per second
  int SampleRate = 0;       // Hz
  int SamplesPerFrame = 0;
  int FrameSize = 0;        // bytes of the whole frame, header included
  int PayloadSize = 0;      // FrameSize - 4
  uint8_t Valid = 0;        // every field decoded
  uint8_t Synced = 0;       // the eleven sync bits are set

  bool IsSynchronized() const { return (Header & 0xFFE00000u) == 0xFFE00000u; }
  int Version() const { return static_cast<int>((Header >> 19) & 3); }
  int Layer() const { return static_cast<int>((Header >> 17) & 3); }
  // 0 means a 16-bit CRC follows the header.
  int ProtectionBit() const { return static_cast<int>((Header >> 16) & 1); }
  int BitRateIndex() const { return static_cast<int>((Header >> 12) & 15); }
  int SampleRateIndex() const { return static_cast<int>((Header >> 10) & 3); }
  int PaddingBit() const { return static_cast<int>((Header >> 9) & 1); }
  int PrivateBit() const { return static_cast<int>((Header >> 8) & 1); }
  int ChannelMode() const { return static_cast<int>((Header >> 6) & 3); }
  int ModeExtension() const { return static_cast<int>((Header >> 4) & 3); }
  int CopyrightBit() const { return static_cast<int>((Header >> 3) & 1); }
  int OriginalBit() const { return static_cast<int>((Header >> 2) & 1); }
  int Emphasis() const { return static_cast<int>(Header & 3); }
  int Channels() const { return ChannelMode() == SingleChannel ? 1 : 2; }
  // 1, 2 or 3 for Layer I, II, III (0 for the reserved value).
  int LayerNumber() const { return Layer() == LayerReserved ? 0 : 4 - Layer(); }

  // Frames of one stream share version, layer and sample rate.
  bool SameKind(const MP3FrameInfo& other) const {
    return Version() == other.Version() && Layer() == other.Layer() && SampleRate == other.SampleRate;
  }
};
