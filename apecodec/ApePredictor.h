#pragma once
// The last stage of APE prediction (files of version 3.95 and later): per channel, an
// adaptive 4-tap predictor over the channel's own past and, in stereo, a 5-tap one over the
// other channel, with a first-order filter around both. The encoder runs it backwards: it
// turns each sample into the residual from which the decoder rebuilds the sample. Every
// value wraps at 32 bits, as in the decoders of version 3.99 files (24-bit audio does wrap).
#include <array>
#include <cstddef>
#include <cstdint>

namespace apecodec {

class ApePredictor {
public:
  ApePredictor() { Reset(); }
  // Clears the state, as at the start of every frame.
  void Reset();
  // One block of two channels: the residuals of the first and the second channel.
  void CompressStereo(int32_t first, int32_t second, int32_t& firstResidual, int32_t& secondResidual);
  int32_t CompressMono(int32_t sample);

private:
  static constexpr int History = 512;  // blocks kept before the history slides back
  static constexpr int Taps = 50;      // slots the predictors reach back

  int32_t CompressChannel(int32_t sample, int channel);
  int64_t& At(int offset) { return Buffer[static_cast<size_t>(Position + offset)]; }
  void Advance();

  std::array<int64_t, History + Taps> Buffer{};
  int Position = 0;
  int64_t LastA[2]{};
  int64_t FilterA[2]{};
  int64_t FilterB[2]{};
  int64_t CoeffsA[2][4]{};
  int64_t CoeffsB[2][5]{};
};

}  // namespace apecodec
