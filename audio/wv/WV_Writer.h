#pragma once
// The WavPack writer part: each output is encoded by the library with the source's
// configuration (bits, channels, float, lossless or hybrid at the source's bit rate,
// quality and extra modes), its blocks written through a block sink. The MD5 of the packed
// audio is stored, the first block is rewritten with the sample count once the track is
// complete, and an APE tag is appended.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Audio_Writer.h"
#include "audio/wv/WV_Reader.h"
#include "audio/wv/WV_Samples.h"
#include "audio/wv/WV_Stream.h"
#include "baselib/tags/APE_Tags.h"

class WV_Writer : public virtual Audio_Writer, public virtual WV_Reader {
public:
  WV_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~WV_Writer() override;

  // The encoder's configuration that repeats the open source's.
  WavpackConfig SourceConfig() const;

  // Opens the output file at path and the encoder; tags (when given and asking for APE)
  // become the output's APE tag. False when the output cannot be created or configured.
  bool OpenOutput(const std::u16string& path, const ANY_Tags* tags);
  // Packs the first n samples per channel of the reader's SampleBuffer, or of samples (at
  // most ChunkSamples per channel).
  bool Pack(uint32_t n);
  bool Pack(int32_t* samples, uint32_t n);
  // Completes the output: flushed, MD5 stored, sample count filled in, APE tag appended.
  // The caller closes the file. False when any of it failed, and for an output without
  // samples: the library can make no valid file of none.
  bool FinishOutput();
  // Drops the encoder of an output that will not be completed.
  void DropOutput();

  void ResetOutput();

  WV_BlockSink Sink;
  WV_Context Encoder;
  WavpackConfig Config{};
  WV_Md5 MD5;
  std::vector<uint8_t> ByteBuffer;
  WV_ByteLayout OutputLayout;  // the bytes the output's MD5 covers: WAVE's layout
  int OutputChannels = 0;
  int FrameBytes = 0;  // Channels x BytesPerSample
  int64_t PackedSamples = 0;
  APE_Tags OutputTags;
};
