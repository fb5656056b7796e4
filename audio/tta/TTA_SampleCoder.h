#pragma once
// The sample coding of one frame: channel decorrelation (PCM) or the float split, the
// fixed predictor, the adaptive filter and the adaptive Rice code, value by value with the
// streams' states taken in turn.
#include <cstdint>
#include <vector>

#include "audio/tta/TTA_BitReader.h"
#include "audio/tta/TTA_BitWriter.h"
#include "audio/tta/TTA_ChannelState.h"
#include "audio/tta/TTA_Format.h"

namespace TTALib {

class SampleCoder {
public:
  explicit SampleCoder(const TTAHeader& header);

  int Streams() const { return StreamCount; }
  void ResetStates();
  // Decodes `samples` samples of all streams into out (samples x Streams() values); false
  // on damage (a run or Rice value no encoder makes, or bits past the frame's end).
  bool DecodeFrame(BitReader& bits, uint32_t samples, int32_t* out);
  // Encodes `samples` samples (samples x Streams() values; for a float stream the bits of
  // each channel's sample stand in the first slot of its pair) into bits, continuing the
  // frame's states.
  void Encode(BitWriter& bits, uint32_t samples, const int32_t* in);

private:
  bool Float;
  int SampleBytes;
  int StreamCount;
  std::vector<TTAChannelState> States;
  std::vector<int32_t> Work;  // one sample's stream values while encoding
};

}  // namespace TTALib
