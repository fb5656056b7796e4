#pragma once
// Encodes one frame of an APE file of version 3.99: the frame's CRC, then its blocks
// through the predictor, the level's adaptive filters and the range coder. Every frame
// starts from a fresh state, so a decoder can begin at any frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "apecodec/ApeNeuralFilter.h"
#include "apecodec/ApePredictor.h"

namespace apecodec {

class ApeFrameEncoder {
public:
  // level 1000 to 5000; bits 8, 16 or 24; channels 1 or 2.
  ApeFrameEncoder(int level, int bitsPerSample, int channels);

  // Appends the frame for `blocks` blocks of interleaved WAV-layout PCM to `stream`, in
  // the order the decoder reads bytes.
  void Encode(const uint8_t* pcm, int blocks, std::vector<uint8_t>& stream);

private:
  int32_t Sample(const uint8_t* p) const;

  int BytesPerSample;
  int Channels;
  ApePredictor Predictor;
  // Per channel, in the order the encoder applies them (the decoder's reversed).
  std::vector<std::unique_ptr<ApeNeuralFilter>> Filters[2];
  std::vector<int32_t> Values[2];
};

// The blocks per frame that a level uses.
uint32_t ApeBlocksPerFrame(int level);

}  // namespace apecodec
