#pragma once
// Decodes one frame of an APE file (versions 3.90 to 3.99): its CRC and flags, then its
// values through the range decoder, the level's adaptive filters and the predictor, into
// WAV-layout PCM. The inverse of ApeFrameEncoder. A frame whose data is damaged still
// decodes to its length; the result says whether it can be trusted.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "apecodec/ApeNeuralFilter.h"
#include "apecodec/ApeOldPredictor.h"
#include "apecodec/ApePredictorDecoder.h"
#include "apecodec/ApeRangeDecoder.h"
#include "apecodec/ApeStreamReader.h"

namespace apecodec {

enum class ApeFrameResult {
  Sound,      // the frame's CRC matches its PCM
  Damaged,    // its CRC or its coded data is wrong
  Truncated,  // its data runs past the end of the file
  Stopped,    // the caller's watch asked to stop
};

// Called after every run of blocks with the blocks of the frame decoded so far; true stops.
using ApeFrameWatch = std::function<bool(int decoded)>;

class ApeFrameDecoder {
public:
  ApeFrameDecoder(int version, int level, int bitsPerSample, int channels);

  // True for the versions (and levels) this decoder reads.
  static bool Decodes(int version, int level);

  // Decodes `blocks` blocks of the frame whose stream `in` was started at, into `pcm`
  // (blocks * block align bytes).
  ApeFrameResult Decode(ApeStreamReader& in, int blocks, uint8_t* pcm, const ApeFrameWatch& watch);
  // After a Truncated frame: its first blocks, decoded from the bytes the file holds before
  // the stream ran out, which are the source's audio (0 for files before 3.93, whose
  // channels are coded one after the other).
  int BlocksBeforeEnd() const { return BeforeEnd; }

private:
  // The values of `count` blocks; gives how many were decoded before the stream went past
  // its end.
  int DecodeValues(ApeRangeDecoder& coder, const ApeStreamReader& in, int count, bool stereo);
  void Unfilter(int channel, int count);
  void Write(uint8_t* pcm, int count, bool stereo) const;
  // Whether the frame just decoded can be trusted: read within its data, coded soundly,
  // its CRC matching.
  ApeFrameResult Finish(const ApeStreamReader& in, bool failed, int blocks, const uint8_t* pcm, uint32_t crc) const;
  // The values of files before 3.93: a whole frame, each channel's values in turn.
  void DecodeOldFrame(ApeRangeDecoder& coder, int blocks, bool stereo);

  int Version;
  int BytesPerSample;
  int Channels;
  ApePredictorDecoder Predictor;
  ApeOldPredictor OldPredictor;
  // Per channel, in the order the decoder applies them.
  std::vector<std::unique_ptr<ApeNeuralFilter>> Filters[2];
  std::vector<int32_t> Values[2];
  ApeValueModel Models[2];
  int BeforeEnd = 0;
};

}  // namespace apecodec
