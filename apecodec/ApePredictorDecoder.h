#pragma once
// The decoder's side of ApePredictor (files of version 3.95 and later): it rebuilds each
// sample from its residual with the same adaptive stages, in 32-bit values that wrap as the
// encoder's do; and the simpler predictor of versions 3.93 and 3.94, one 4-tap stage over
// differences of the channel's past. A frame's values go through it in runs; its state
// lasts the frame.
#include <cstdint>

#include "apecodec/ApePredictorState.h"

namespace apecodec {

class ApePredictorDecoder : private ApePredictorState {
public:
  ApePredictorDecoder() { Reset(); }
  // Clears the state, as at the start of every frame.
  void Reset();
  // Turns `count` residuals of each channel into samples, in place: the side difference
  // (first) and the mid value (second) of a stereo pair.
  void DecodeStereo(int32_t* first, int32_t* second, int count);
  void DecodeMono(int32_t* values, int count);
  // The same for files of 3.93 and 3.94, whose stereo stages take each other's values.
  void DecodeStereo3930(int32_t* first, int32_t* second, int count);
  void DecodeMono3930(int32_t* values, int count);

private:
  template <int Channel>
  int32_t DecodeChannel(int32_t residual);
  template <int Channel>
  int32_t DecodeChannel3930(int32_t residual);

  int32_t CoeffsA[2][4];
  int32_t CoeffsB[2][5];
};

}  // namespace apecodec
