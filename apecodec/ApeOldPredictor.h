#pragma once
// The predictor of APE files of versions 3.90 to 3.92: per channel a stage over the
// channel's own past and one over its filtered past, whose first blocks pass unpredicted,
// and at High and Extra high long filters run over the whole frame first. It works on a
// whole frame at once: its long filters start anew with every frame.
#include <cstdint>

#include "apecodec/ApePredictorState.h"

namespace apecodec {

class ApeOldPredictor : private ApePredictorState {
public:
  explicit ApeOldPredictor(int level) : Level(level) { Reset(); }
  void Reset();
  // Turns a frame's residuals into samples, in place: the first and second channel of a
  // stereo pair (the stages take each other's values), or one channel.
  void DecodeStereo(int32_t* first, int32_t* second, int count);
  void DecodeMono(int32_t* values, int count);

private:
  // The long filters and the per-block stage's parameters of the level, for one channel.
  void LongFilters(int32_t* values, int count);
  int32_t Stage(int32_t residual, int channel);

  int Level;
  int Start = 4;   // blocks that pass unpredicted
  int Shift = 10;  // of the second stage's prediction
  int Position = 0;
  int32_t CoeffsA[2][3];
  int32_t CoeffsB[2][2];
};

}  // namespace apecodec
