/*
 * Rebuilds samples from residuals in place, block by block: predict from the past, add the
 * residual, pass the sum through a decaying filter, then step the coefficients by the residual's
 * sign. State carries over between calls, so a frame may come in several runs, but Reset has to
 * come between frames. The 3930 methods keep plain values in slots where the others keep
 * differences, so the two kinds cannot be mixed within a frame.
 */
#include "apecodec/ApePredictorDecoder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "apecodec/ApeLayout.h"

namespace apecodec {

namespace {

// -1 for positive values, 1 for negative ones, 0 for zero.
inline int32_t InverseSign(int32_t value) { return (value < 0) - (value > 0); }

// Sums go through unsigned types because signed overflow is undefined in C++, and the wrap must
// match the encoder's.
inline int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Stays unsigned so that the sums of products wrap as well.
inline uint32_t Mul(int32_t a, int32_t b) { return static_cast<uint32_t>(a) * static_cast<uint32_t>(b); }
// (x * 31) >> 5 in 32 bits.
inline int32_t Decay(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) * 31u) >> 5; }

}  // namespace

void ApePredictorDecoder::Reset() {
  Clear();
  for (int c = 0; c < 2; ++c) {
    std::copy(ApeInitialCoeffsA, ApeInitialCoeffsA + 4, CoeffsA[c]);
    std::fill(CoeffsB[c], CoeffsB[c] + 5, 0);
  }
}

template <int c>
__attribute__((always_inline)) inline int32_t ApePredictorDecoder::DecodeChannel(int32_t residual) {
  constexpr int dA = ApeDelayA[c], dB = ApeDelayB[c], aA = ApeAdaptA[c], aB = ApeAdaptB[c];
  int32_t* b = At;
  b[dA] = LastA[c];
  b[aA] = InverseSign(b[dA]);
  // The slot held the last block's value and now holds the difference, which the next block finds
  // one slot further down.
  b[dA - 1] = Sub(b[dA], b[dA - 1]);
  b[aA - 1] = InverseSign(b[dA - 1]);
  const uint32_t predictionA = Mul(b[dA], CoeffsA[c][0]) + Mul(b[dA - 1], CoeffsA[c][1]) +
                               Mul(b[dA - 2], CoeffsA[c][2]) + Mul(b[dA - 3], CoeffsA[c][3]);

  // For channel 0 the other channel's FilterA is still the last block's; for channel 1 it is this
  // block's. FilterB must keep its old value until this line has used it.
  b[dB] = Sub(FilterA[c ^ 1], Decay(FilterB[c]));
  b[aB] = InverseSign(b[dB]);
  b[dB - 1] = Sub(b[dB], b[dB - 1]);
  b[aB - 1] = InverseSign(b[dB - 1]);
  FilterB[c] = FilterA[c ^ 1];
  const uint32_t predictionB = Mul(b[dB], CoeffsB[c][0]) + Mul(b[dB - 1], CoeffsB[c][1]) +
                               Mul(b[dB - 2], CoeffsB[c][2]) + Mul(b[dB - 3], CoeffsB[c][3]) +
                               Mul(b[dB - 4], CoeffsB[c][4]);

  const int32_t prediction =
      static_cast<int32_t>(predictionA + static_cast<uint32_t>(static_cast<int32_t>(predictionB) >> 1)) >> 10;
  // With residual 90, prediction 600 and FilterA 320, LastA becomes 690 and the sample 690 + 310 =
  // 1000.
  LastA[c] = Add(residual, prediction);
  FilterA[c] = Add(LastA[c], Decay(FilterA[c]));

  const int32_t sign = InverseSign(residual);
  // The encoder adds zeros in this case, so skipping the loops gives the same coefficients.
  if (sign != 0) {
    for (int k = 0; k < 4; ++k) CoeffsA[c][k] = Add(CoeffsA[c][k], b[aA - k] * sign);
    for (int k = 0; k < 5; ++k) CoeffsB[c][k] = Add(CoeffsB[c][k], b[aB - k] * sign);
  }
  return FilterA[c];
}

void ApePredictorDecoder::DecodeStereo(int32_t* first, int32_t* second, int count) {
  for (int i = 0; i < count; ++i) {
    first[i] = DecodeChannel<0>(first[i]);
    second[i] = DecodeChannel<1>(second[i]);
    Advance();
  }
}

void ApePredictorDecoder::DecodeMono(int32_t* values, int count) {
  constexpr int dA = ApeDelayA[0], aA = ApeAdaptA[0];
  for (int i = 0; i < count; ++i) {
    int32_t* b = At;
    b[dA] = LastA[0];
    b[dA - 1] = Sub(b[dA], b[dA - 1]);
    const uint32_t predictionA = Mul(b[dA], CoeffsA[0][0]) + Mul(b[dA - 1], CoeffsA[0][1]) +
                                 Mul(b[dA - 2], CoeffsA[0][2]) + Mul(b[dA - 3], CoeffsA[0][3]);
    const int32_t residual = values[i];
    LastA[0] = Add(residual, static_cast<int32_t>(predictionA) >> 10);
    // The signs come from the slots, since LastA already holds the new value.
    b[aA] = InverseSign(b[dA]);
    b[aA - 1] = InverseSign(b[dA - 1]);
    const int32_t sign = InverseSign(residual);
    if (sign != 0)
      for (int k = 0; k < 4; ++k) CoeffsA[0][k] = Add(CoeffsA[0][k], b[aA - k] * sign);
    Advance();
    FilterA[0] = Add(LastA[0], Decay(FilterA[0]));
    values[i] = FilterA[0];
  }
}

template <int c>
__attribute__((always_inline)) inline int32_t ApePredictorDecoder::DecodeChannel3930(int32_t residual) {
  constexpr int dA = ApeDelayA[c];
  int32_t* b = At;
  b[dA] = LastA[c];
  // Here the slots keep plain values and the differences are formed anew: 100, 70, 50, 45 give
  // 100, 30, 20, 5.
  const int32_t d[4] = {b[dA], Sub(b[dA], b[dA - 1]), Sub(b[dA - 1], b[dA - 2]), Sub(b[dA - 2], b[dA - 3])};
  const uint32_t prediction =
      Mul(d[0], CoeffsA[c][0]) + Mul(d[1], CoeffsA[c][1]) + Mul(d[2], CoeffsA[c][2]) + Mul(d[3], CoeffsA[c][3]);
  LastA[c] = Add(residual, static_cast<int32_t>(prediction) >> 9);
  FilterA[c] = Add(LastA[c], Decay(FilterA[c]));
  // Each coefficient steps by one, against the sign of its difference.
  const int32_t sign = InverseSign(residual);
  // A difference of zero counts as positive, so its coefficient still moves, where DecodeChannel
  // would leave it. A residual of zero changes nothing.
  for (int k = 0; k < 4; ++k) CoeffsA[c][k] = Add(CoeffsA[c][k], (d[k] < 0 ? 1 : -1) * sign);
  return FilterA[c];
}

void ApePredictorDecoder::DecodeStereo3930(int32_t* first, int32_t* second, int count) {
  for (int i = 0; i < count; ++i) {
    // Both residuals are read before either is overwritten, because the first output comes from
    // the second input.
    const int32_t a = first[i], b = second[i];
    first[i] = DecodeChannel3930<0>(b);
    second[i] = DecodeChannel3930<1>(a);
    Advance();
  }
}

void ApePredictorDecoder::DecodeMono3930(int32_t* values, int count) {
  for (int i = 0; i < count; ++i) {
    values[i] = DecodeChannel3930<0>(values[i]);
    Advance();
  }
}

}  // namespace apecodec
