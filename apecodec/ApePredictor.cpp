/*
 * Works out residuals by following the decoder's own arithmetic: each block is predicted from
 * rebuilt past values, the prediction is subtracted, and filters and coefficients then change as
 * the decoder's will. In stereo the first channel must go first, as the second predicts from its
 * current value. Both channels share one sliding buffer, which moves on once per block after both
 * are done.
 */
#include "apecodec/ApePredictor.h"

#include <algorithm>

#include "apecodec/ApeLayout.h"

namespace apecodec {

namespace {

constexpr const int (&DelayA)[2] = ApeDelayA;
constexpr const int (&DelayB)[2] = ApeDelayB;
constexpr const int (&AdaptA)[2] = ApeAdaptA;
constexpr const int (&AdaptB)[2] = ApeAdaptB;

int64_t InverseSign(int64_t value) { return (value < 0) - (value > 0); }

// A value as a 32-bit int holds it: every sum and product of the stage wraps there.
int64_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The decoders' (x * 31) >> 5 in 32 bits.
int64_t Decay(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) * 31u) >> 5; }

}  // namespace

void ApePredictor::Reset() {
  Buffer.fill(0);
  Position = 0;
  for (int c = 0; c < 2; ++c) {
    LastA[c] = FilterA[c] = FilterB[c] = 0;
    std::copy(ApeInitialCoeffsA, ApeInitialCoeffsA + 4, CoeffsA[c]);
    std::fill(CoeffsB[c], CoeffsB[c] + 5, 0);
  }
}

// A slot at offset n is at n - 1 in the next block, so older values reach the later taps. At
// position 512 the 50 slots from there on move to the front and no past is lost.
void ApePredictor::Advance() {
  if (++Position == History) {
    std::copy(Buffer.begin() + History, Buffer.end(), Buffer.begin());
    Position = 0;
  }
}

int32_t ApePredictor::CompressChannel(int32_t sample, int c) {
  const int dA = DelayA[c], dB = DelayB[c], aA = AdaptA[c], aB = AdaptB[c];
  At(dA) = LastA[c];
  At(aA) = InverseSign(At(dA));
  // This slot still held the last block's LastA and now takes the difference: with 100 now and 70
  // before, the first two taps see 100 and 30.
  At(dA - 1) = Wrap32(At(dA) - At(dA - 1));
  At(aA - 1) = InverseSign(At(dA - 1));
  uint32_t predictionA = 0;
  for (int k = 0; k < 4; ++k) predictionA += static_cast<uint32_t>(At(dA - k)) * static_cast<uint32_t>(CoeffsA[c][k]);

  At(dB) = Wrap32(FilterA[c ^ 1] - Decay(FilterB[c]));
  At(aB) = InverseSign(At(dB));
  At(dB - 1) = Wrap32(At(dB) - At(dB - 1));
  At(aB - 1) = InverseSign(At(dB - 1));
  FilterB[c] = FilterA[c ^ 1];
  uint32_t predictionB = 0;
  for (int k = 0; k < 5; ++k) predictionB += static_cast<uint32_t>(At(dB - k)) * static_cast<uint32_t>(CoeffsB[c][k]);

  // The decoder: LastA = residual + prediction; FilterA = LastA + Decay(FilterA) = sample.
  const int32_t prediction =
      static_cast<int32_t>(predictionA + static_cast<uint32_t>(static_cast<int32_t>(predictionB) >> 1)) >> 10;
  // Takes off what the decoder's closing filter adds. With sample 1000, FilterA 320 and prediction
  // 600, the decay is 310, lastA 690 and the residual 90.
  const int64_t lastA = Wrap32(int64_t{sample} - Decay(FilterA[c]));
  const auto residual = static_cast<int32_t>(Wrap32(lastA - prediction));
  LastA[c] = Wrap32(int64_t{residual} + prediction);
  FilterA[c] = Wrap32(LastA[c] + Decay(FilterA[c]));

  // A slot and a residual of the same sign raise the coefficient by one, opposite signs lower it,
  // and zero in either leaves it.
  const int64_t sign = InverseSign(residual);
  for (int k = 0; k < 4; ++k) CoeffsA[c][k] = Wrap32(CoeffsA[c][k] + At(aA - k) * sign);
  for (int k = 0; k < 5; ++k) CoeffsB[c][k] = Wrap32(CoeffsB[c][k] + At(aB - k) * sign);
  return residual;
}

void ApePredictor::CompressStereo(int32_t first, int32_t second, int32_t& firstResidual, int32_t& secondResidual) {
  firstResidual = CompressChannel(first, 0);
  secondResidual = CompressChannel(second, 1);
  Advance();
}

int32_t ApePredictor::CompressMono(int32_t sample) {
  // At position 511, offset 50 is index 561, the last of the buffer's 562 slots.
  constexpr int dA = 50, aA = 18;
  At(dA) = LastA[0];
  At(dA - 1) = Wrap32(At(dA) - At(dA - 1));
  uint32_t predictionA = 0;
  for (int k = 0; k < 4; ++k) predictionA += static_cast<uint32_t>(At(dA - k)) * static_cast<uint32_t>(CoeffsA[0][k]);
  const int32_t prediction = static_cast<int32_t>(predictionA) >> 10;
  const int64_t current = Wrap32(int64_t{sample} - Decay(FilterA[0]));
  const auto residual = static_cast<int32_t>(Wrap32(current - prediction));
  const int64_t rebuilt = Wrap32(int64_t{residual} + prediction);

  At(aA) = InverseSign(At(dA));
  At(aA - 1) = InverseSign(At(dA - 1));
  const int64_t sign = InverseSign(residual);
  for (int k = 0; k < 4; ++k) CoeffsA[0][k] = Wrap32(CoeffsA[0][k] + At(aA - k) * sign);
  Advance();
  FilterA[0] = Wrap32(rebuilt + Decay(FilterA[0]));
  LastA[0] = rebuilt;
  return residual;
}

}  // namespace apecodec
