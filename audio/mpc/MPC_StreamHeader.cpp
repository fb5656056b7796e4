/*
 * Translates between the 24 header bytes and the fields of the struct. Parse checks the signature
 * and version, then cuts each word into fields; Render packs them back at the same bit positions,
 * so a change to one layout must be made in both.
 */
#include "audio/mpc/MPC_StreamHeader.h"

namespace {

constexpr int Rates[4] = {44100, 48000, 37800, 32000};

uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutWord(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// The width must stay below 32, as the shift that builds the mask is undefined at 32. For the word
// 0x00A50000, bits 20 to 23 give profile 10 and bits 16 to 17 give rate index 1, 48000 Hz.
uint32_t Field(uint32_t word, int low, int width) { return word >> low & ((1u << width) - 1); }

}  // namespace

int MPC_StreamHeader::SampleRate() const { return Rates[SampleRateIndex & 3]; }

bool MPC_StreamHeader::Parse(const uint8_t (&bytes)[Size], MPC_StreamHeader& header) {
  // The fourth byte holds two numbers: 0x17 is stream version 7 in the low half and minor version
  // 1 in the high half. On a mismatch, header is left untouched.
  if (bytes[0] != 'M' || bytes[1] != 'P' || bytes[2] != '+' || (bytes[3] & 0x0F) != 7) return false;
  MPC_StreamHeader h;
  h.StreamVersion = bytes[3] & 0x0F;
  h.MinorVersion = bytes[3] >> 4;
  h.FrameCount = Word(bytes + 4);
  const uint32_t stream = Word(bytes + 8);
  h.MaxLevel = static_cast<int>(Field(stream, 0, 16));
  h.SampleRateIndex = static_cast<int>(Field(stream, 16, 2));
  h.Link = static_cast<int>(Field(stream, 18, 2));
  h.Profile = static_cast<int>(Field(stream, 20, 4));
  h.MaxBand = static_cast<int>(Field(stream, 24, 6));
  h.MidSide = Field(stream, 30, 1) != 0;
  h.IntensityStereo = Field(stream, 31, 1) != 0;
  const uint32_t title = Word(bytes + 12);
  h.TitlePeak = static_cast<int>(Field(title, 0, 16));
  // The cast through int16_t restores the sign: 0xFF38 becomes -200, which is -2.00 dB, instead of
  // 65336.
  h.TitleGain = static_cast<int16_t>(Field(title, 16, 16));
  const uint32_t album = Word(bytes + 16);
  h.AlbumPeak = static_cast<int>(Field(album, 0, 16));
  h.AlbumGain = static_cast<int16_t>(Field(album, 16, 16));
  const uint32_t end = Word(bytes + 20);
  h.LastFrameLength = static_cast<int>(Field(end, 20, 11));
  h.TrueGapless = Field(end, 31, 1) != 0;
  header = h;
  return true;
}

void MPC_StreamHeader::Render(uint8_t (&bytes)[Size]) const {
  bytes[0] = 'M';
  bytes[1] = 'P';
  bytes[2] = '+';
  bytes[3] = static_cast<uint8_t>((MinorVersion & 0x0F) << 4 | (StreamVersion & 0x0F));
  PutWord(bytes + 4, static_cast<uint32_t>(FrameCount));
  PutWord(bytes + 8, (static_cast<uint32_t>(MaxLevel) & 0xFFFF) | (static_cast<uint32_t>(SampleRateIndex) & 3) << 16 |
                         (static_cast<uint32_t>(Link) & 3) << 18 | (static_cast<uint32_t>(Profile) & 0xF) << 20 |
                         (static_cast<uint32_t>(MaxBand) & 0x3F) << 24 | static_cast<uint32_t>(MidSide) << 30 |
                         static_cast<uint32_t>(IntensityStereo) << 31);
  // The peak is masked so that a larger value cannot spill into the gain above it. The gain is
  // made unsigned before the shift, so -200 is stored as 0xFF38.
  PutWord(bytes + 12, (static_cast<uint32_t>(TitlePeak) & 0xFFFF) | (static_cast<uint32_t>(TitleGain) & 0xFFFF) << 16);
  PutWord(bytes + 16, (static_cast<uint32_t>(AlbumPeak) & 0xFFFF) | (static_cast<uint32_t>(AlbumGain) & 0xFFFF) << 16);
  // A last frame of 1152 samples gives 0x48000000, or 0xC8000000 with the gapless bit set.
  PutWord(bytes + 20, (static_cast<uint32_t>(LastFrameLength) & 0x7FF) << 20 | static_cast<uint32_t>(TrueGapless) << 31);
}
