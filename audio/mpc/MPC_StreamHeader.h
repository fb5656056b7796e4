#pragma once
// The 24-byte stream header of a Musepack stream-version-7 file: six 32-bit little-endian
// words whose fields are packed from the most significant bit down. The encoder version
// is not part of it: it is the first 8 bits of the bit stream that follows.
#include <cstdint>

struct MPC_StreamHeader {
  static constexpr int Size = 24;

  int StreamVersion = 0;  // 7
  int MinorVersion = 0;
  int64_t FrameCount = 0;  // unsigned 32-bit in the file
  int MaxLevel = 0;
  int SampleRateIndex = 0;  // 0 44100, 1 48000, 2 37800, 3 32000 Hz
  int Link = 0;
  int Profile = 0;
  int MaxBand = 0;
  bool MidSide = false;
  bool IntensityStereo = false;
  int TitlePeak = 0;
  int TitleGain = 0;  // signed, hundredths of a dB
  int AlbumPeak = 0;
  int AlbumGain = 0;
  int LastFrameLength = 0;  // samples of the last frame, 11 bits
  bool TrueGapless = false;

  int SampleRate() const;
  // False unless the bytes begin "MP+" with stream version 7.
  static bool Parse(const uint8_t (&bytes)[Size], MPC_StreamHeader& header);
  // The header's file form; fields are cut to their widths, the unused low 20 bits of the
  // sixth word are zero.
  void Render(uint8_t (&bytes)[Size]) const;
};
