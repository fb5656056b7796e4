#pragma once
// The WavPack reader: the library decodes the input file through our stream callbacks; an
// APE tag is looked for backward from the end. The full scan decodes the whole stream and
// checks it: the MD5 of a lossless file, the blocks the library could not decode, and the
// sample count against the header's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio_Reader.h"
#include "audio/wv/WV_Samples.h"
#include "audio/wv/WV_Stream.h"
#include "baselib/tags/APE_Tags.h"
#include "baselib/tags/TagRange.h"

class WV_Reader : public virtual Audio_Reader {
public:
  static constexpr int DefaultSampleBufferSize = 131072;  // bytes of 32-bit samples
  static constexpr int TagSearchTries = 2048;

  WV_Reader(FileIOMode readMode, int readBufferSize);
  ~WV_Reader() override;

  // Fails for a stream the library refuses, and for one without channels, rate or a known
  // sample count.
  bool Open(const std::u16string& path) override;
  void Close() override;
  double GetDuration() override { return Duration; }
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  // Float or integer, rate, channels and bits: what a track going on into the next FILE needs.
  Audio_StreamParameters GetStreamParameters() const override;

  // Decodes up to n samples per channel into SampleBuffer; 0 at the end or without a context.
  uint32_t Unpack(uint32_t n);
  bool SeekSample(int64_t index);
  // The library's sample index; -1 without a context.
  int64_t Tell() const;
  // True when the full scan found damage.
  bool IsDamaged() const { return MD5Mismatch || DecodeErrors != 0 || SamplesDecoded != NumSamples; }
  WV_ByteLayout ByteLayout() const;

  void Reset();

  WV_StreamAdapter Adapter;
  WV_Context Context;
  bool HasApeTag = false;
  APE_Tags ApeTags;
  TagRange ApeRange;
  uint8_t ComputedMD5[16] = {};
  bool Verified = false;
  bool MD5Mismatch = false;
  char ErrorText[256] = {};

  // Stream information.
  int Mode = 0;
  int QualifyMode = 0;
  int Version = 0;
  int Quality = 1;  // 0 fast, 1 normal, 2 high, 3 very high
  bool Lossless = false;
  bool Extra = false;
  int ExtraLevel = 0;  // 1-6; 0 unknown
  bool FloatData = false;
  int FloatNormExp = 0;
  bool SelfExtracting = false;
  bool NoiseShaping = false;  // dynamic noise shaping of a hybrid file
  bool CorrectionBeside = false;  // a .wvc file lies beside a lossy source; it is not read
  uint32_t NumErrors = 0;
  int64_t NumSamples = 0;
  uint32_t SampleRate = 0;
  int BitsPerSample = 0;
  int BytesPerSample = 0;
  int Channels = 0;
  int ChannelMask = 0;
  double Duration = 0.0;  // milliseconds
  double Ratio = 0.0;
  double AverageBitrate = 0.0;  // bits per second
  bool HasMD5 = false;
  uint8_t StoredMD5[16] = {};
  bool InfoRead = false;

  // What the full scan found.
  int64_t SamplesDecoded = 0;
  uint32_t DecodeErrors = 0;

  int SampleBufferSize = DefaultSampleBufferSize;
  std::vector<int32_t> SampleBuffer;
  uint32_t ChunkSamples = 0;  // samples per channel that fit SampleBuffer

private:
  void ReadStreamInfo();
  void Verify();
};
