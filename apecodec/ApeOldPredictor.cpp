/*
 * Restores the samples of frames coded before 3.93. LongFilters first undoes the filters of the
 * High and Extra high levels over the whole frame, then Stage runs block by block, with separate
 * coefficients and history slots for each channel. Reset must come before each frame, as Position
 * decides when Stage stops passing values through its warm-up. Arithmetic goes through wrapping
 * helpers, so extreme values stay well defined.
 */
#include "apecodec/ApeOldPredictor.h"

#include <algorithm>
#include <vector>

#include "apecodec/ApeLayout.h"

namespace apecodec {

namespace {

constexpr int Fast = 1000, High = 3000, ExtraHigh = 4000;

// Zero gives 0, so a zero residual moves no coefficient.
inline int32_t InverseSign(int32_t value) { return (value < 0) - (value > 0); }
inline int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Keeps 31/32 of the value: 3200 becomes 3100.
inline int32_t Decay(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) * 31u) >> 5; }
// 1 for values of zero and above, -1 below.
inline int32_t SignOrOne(int32_t value) { return value < 0 ? -1 : 1; }

// A filter of `order` taps over the frame's own values, the first `order` passed as they are.
void LongFilter(int32_t* values, int order, int shift, int count) {
  // A frame no longer than the filter has nothing but pass-through values, and stays unchanged.
  if (order >= count) return;
  std::vector<int32_t> coeffs(static_cast<size_t>(order), 0), delay(values, values + order);
  for (int i = order; i < count; ++i) {
    uint32_t dot = 0;
    // The sign comes from the residual, before the prediction is taken off below.
    const int32_t sign = InverseSign(values[i]);
    for (int j = 0; j < order; ++j) {
      dot += static_cast<uint32_t>(Mul(delay[j], coeffs[j]));
      coeffs[j] = Add(coeffs[j], SignOrOne(delay[j]) * sign);
    }
    values[i] = Sub(values[i], static_cast<int32_t>(dot) >> shift);
    std::copy(delay.begin() + 1, delay.end(), delay.begin());
    // The history holds restored values, unlike EightTapFilter's, which holds inputs.
    delay.back() = values[i];
  }
}

// The 8-tap filter of Extra high, over the filter's inputs.
void EightTapFilter(int32_t* values, int count) {
  int32_t delay[8] = {};
  int32_t coeffs[8] = {};
  for (int i = 0; i < count; ++i) {
    uint32_t dot = 0;
    const int32_t sign = InverseSign(values[i]);
    for (int j = 7; j >= 0; --j) {
      dot += static_cast<uint32_t>(Mul(delay[j], coeffs[j]));
      coeffs[j] = Add(coeffs[j], SignOrOne(delay[j]) * sign);
    }
    std::copy_backward(delay, delay + 7, delay + 8);
    // Must be saved before the next line overwrites the input.
    delay[0] = values[i];
    values[i] = Sub(values[i], static_cast<int32_t>(dot) >> 9);
  }
}

}  // namespace

void ApeOldPredictor::Reset() {
  Clear();
  Position = 0;
  for (int c = 0; c < 2; ++c) {
    if (Level == Fast) {
      CoeffsA[c][0] = 375;
      CoeffsA[c][1] = CoeffsA[c][2] = 0;
    } else {
      CoeffsA[c][0] = 64;
      CoeffsA[c][1] = 115;
      CoeffsA[c][2] = 64;
    }
    CoeffsB[c][0] = 740;
    CoeffsB[c][1] = 0;
  }
  // The warm-up covers the values LongFilter passes unchanged: 16 for High and 256 for Extra high.
  // Fast ignores Start and Shift.
  Start = 4;
  Shift = 10;
  if (Level == High) Start = 16;
  if (Level == ExtraHigh) {
    Start = 256;
    Shift = 11;
  }
}

void ApeOldPredictor::LongFilters(int32_t* values, int count) {
  if (Level == High) {
    LongFilter(values, 16, 9, count);
  } else if (Level == ExtraHigh) {
    // The first 256 values bypass both filters. The 8-tap filter runs first, as its output is the
    // long filter's input.
    if (count > 256) EightTapFilter(values + 256, count - 256);
    LongFilter(values, 256, 12, count);
  }
}

int32_t ApeOldPredictor::Stage(int32_t residual, int c) {
  int32_t* b = At;
  const int dA = ApeDelayA[c], dB = ApeDelayB[c];
  if (Level == Fast) {
    b[dA] = LastA[c];
    if (Position < 3) {
      LastA[c] = FilterA[c] = residual;
      return residual;
    }
    // Extends the line through two stored values: 100 and 90 predict 110. At coefficient 375 that
    // adds 110 * 375 >> 9 = 80 to the residual.
    const int32_t prediction = Sub(Mul(b[dA], 2), b[dA - 1]);
    LastA[c] = Add(residual, Mul(prediction, CoeffsA[c][0]) >> 9);
    // Goes up when residual and prediction differ but share a sign; equal values give 0 and so
    // count as a miss.
    CoeffsA[c][0] = Add(CoeffsA[c][0], (residual ^ prediction) > 0 ? 1 : -1);
    FilterA[c] = Add(FilterA[c], LastA[c]);
    return FilterA[c];
  }
  b[dA] = LastA[c];
  b[dB] = FilterB[c];
  if (Position < Start) {
    // During warm-up the output is a plain running sum of the residuals, and no coefficient moves.
    const int32_t value = Add(residual, FilterA[c]);
    LastA[c] = FilterB[c] = residual;
    FilterA[c] = value;
    return value;
  }
  const int32_t d2 = b[dA];
  const int32_t d1 = Mul(Sub(b[dA], b[dA - 1]), 2);
  const int32_t d0 = Add(b[dA], Mul(Sub(b[dA - 2], b[dA - 1]), 8));
  const int32_t d3 = Sub(Mul(b[dB], 2), b[dB - 1]);
  const int32_t d4 = b[dB];
  const int32_t predictionA = Add(Add(Mul(d0, CoeffsA[c][0]), Mul(d1, CoeffsA[c][1])), Mul(d2, CoeffsA[c][2]));
  int32_t sign = InverseSign(residual);
  // Moves after predictionA has used the old coefficients. A positive residual with d0, d1 and d2
  // at zero or above adds 1, 4 and 4.
  CoeffsA[c][0] = Add(CoeffsA[c][0], SignOrOne(d0) * -sign);
  CoeffsA[c][1] = Add(CoeffsA[c][1], SignOrOne(d1) * -4 * sign);
  CoeffsA[c][2] = Add(CoeffsA[c][2], SignOrOne(d2) * -4 * sign);
  const int32_t predictionB = Sub(Mul(d3, CoeffsB[c][0]), Mul(d4, CoeffsB[c][1]));
  LastA[c] = Add(residual, predictionA >> 11);
  sign = InverseSign(LastA[c]);
  // This stage adapts to the sign of LastA, not of the residual. If LastA is positive and d3 and
  // d4 are not negative, the first coefficient gains 2 and the second loses 1; both raise
  // predictionB, since d4's term is subtracted.
  CoeffsB[c][0] = Add(CoeffsB[c][0], SignOrOne(d3) * -2 * sign);
  CoeffsB[c][1] = Sub(CoeffsB[c][1], SignOrOne(d4) * -sign);
  FilterB[c] = Add(LastA[c], predictionB >> Shift);
  FilterA[c] = Add(FilterB[c], Decay(FilterA[c]));
  return FilterA[c];
}

void ApeOldPredictor::DecodeStereo(int32_t* first, int32_t* second, int count) {
  LongFilters(first, count);
  LongFilters(second, count);
  for (int i = 0; i < count; ++i) {
    // Both are read before either is overwritten, because the channels swap: the first coded
    // channel goes through stage 1 and ends up in second, which Write takes as the mid value.
    const int32_t a = first[i], b = second[i];
    first[i] = Stage(b, 0);
    second[i] = Stage(a, 1);
    // Position counts blocks, not samples, so it moves on once both channels are done.
    ++Position;
    Advance();
  }
}

void ApeOldPredictor::DecodeMono(int32_t* values, int count) {
  LongFilters(values, count);
  for (int i = 0; i < count; ++i) {
    values[i] = Stage(values[i], 0);
    ++Position;
    Advance();
  }
}

}  // namespace apecodec
