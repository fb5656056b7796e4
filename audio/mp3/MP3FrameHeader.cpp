/*
 * Works out a frame's bit rate, sample rate, sample count and byte size from the bit fields of its
 * header. DecodeFrameHeader runs the steps in order: it checks the sync bits and reserved values,
 * looks up the rates and samples, and only then computes the size from them. The lookups answer 0
 * for a combination they have no value for, and one such 0 rejects the header.
 */
#include "audio/mp3/MP3FrameHeader.h"

namespace {

// Kilobits per second by bit-rate index 0..14 (index 0 is free format, which has no rate).
constexpr int Mpeg1Rates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // Layer III
};
// MPEG 2 and 2.5, the lower sampling frequencies.
constexpr int LowRates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},  // Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},       // Layers II and III
};

constexpr int Mpeg1SampleRates[3] = {44100, 48000, 32000};

}  // namespace

int FrameBitRate(int version, int layer, int bitRateIndex) {
  if (bitRateIndex < 1 || bitRateIndex > 14) return 0;
  if (layer == MP3FrameInfo::LayerReserved || layer > MP3FrameInfo::LayerI) return 0;
  const int layerNumber = 4 - layer;  // 1, 2, 3
  switch (version) {
    case MP3FrameInfo::VersionMpeg1:
      return Mpeg1Rates[layerNumber - 1][bitRateIndex] * 1000;
    case MP3FrameInfo::VersionMpeg2:
    case MP3FrameInfo::VersionMpeg25:
      return LowRates[layerNumber == 1 ? 0 : 1][bitRateIndex] * 1000;
    default:
      return 0;
  }
}

int FrameSampleRate(int version, int sampleRateIndex) {
  if (sampleRateIndex < 0 || sampleRateIndex > 2) return 0;
  const int base = Mpeg1SampleRates[sampleRateIndex];
  switch (version) {
    case MP3FrameInfo::VersionMpeg1:
      return base;
    case MP3FrameInfo::VersionMpeg2:
      return base / 2;
    case MP3FrameInfo::VersionMpeg25:
      return base / 4;
    default:
      return 0;
  }
}

int FrameSamples(int version, int layer) {
  if (version == MP3FrameInfo::VersionReserved || version < 0 || version > 3) return 0;
  switch (layer) {
    case MP3FrameInfo::LayerI:
      return 384;
    case MP3FrameInfo::LayerII:
      return 1152;
    case MP3FrameInfo::LayerIII:
      return version == MP3FrameInfo::VersionMpeg1 ? 1152 : 576;
    default:
      return 0;
  }
}

int FrameBytes(int layer, int samplesPerFrame, int bitRate, int sampleRate, int padding) {
  if (samplesPerFrame <= 0 || bitRate <= 0 || sampleRate <= 0) return 0;
  // Layer I counts in 4-byte slots; the others in bytes. The product comes before the division.
  if (layer == MP3FrameInfo::LayerI) {
    // At 32000 bit/s and 48000 Hz, 12 * 32000 / 48000 gives 8 slots, so 32 bytes; a padding bit
    // adds a whole slot, making 36.
    return static_cast<int>(4 * (12 * static_cast<int64_t>(bitRate) / sampleRate + padding));
  }
  // For 1152 samples at 128000 bit/s and 44100 Hz, 144 * 128000 / 44100 is cut to 417 bytes, or
  // 418 with padding.
  return static_cast<int>(static_cast<int64_t>(samplesPerFrame / 8) * bitRate / sampleRate + padding);
}

bool DecodeFrameHeader(uint32_t h, MP3FrameInfo& info) {
  info = MP3FrameInfo{};
  // Kept even when the decode fails: MP3_Reader::IsFrameAt compares it to reuse a result,
  // rejections included.
  info.Header = h;
  info.Synced = info.IsSynchronized() ? 1 : 0;
  if (!info.Synced) return false;
  const int version = info.Version();
  const int layer = info.Layer();
  if (version == MP3FrameInfo::VersionReserved || layer == MP3FrameInfo::LayerReserved) return false;
  info.BitRate = FrameBitRate(version, layer, info.BitRateIndex());
  info.SampleRate = FrameSampleRate(version, info.SampleRateIndex());
  info.SamplesPerFrame = FrameSamples(version, layer);
  if (info.BitRate == 0 || info.SampleRate == 0 || info.SamplesPerFrame == 0) return false;
  info.FrameSize = FrameBytes(layer, info.SamplesPerFrame, info.BitRate, info.SampleRate, info.PaddingBit());
  info.PayloadSize = info.FrameSize - 4;
  info.Valid = 1;
  return true;
}

// The offset is the four header bytes plus 32, 17 or 9 bytes of side information; 4 + 17 = 21
// serves both MPEG 1 mono and lower-rate stereo.
int XingTagOffset(const MP3FrameInfo& frame) {
  const bool mono = frame.ChannelMode() == MP3FrameInfo::SingleChannel;
  if (frame.Version() == MP3FrameInfo::VersionMpeg1) return mono ? 21 : 36;
  return mono ? 13 : 21;
}
