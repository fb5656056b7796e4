#pragma once
// What every APE predictor keeps over a frame: the slots of the last blocks (sliding back
// when the history is full) and each channel's last values.
#include <cstdint>
#include <cstring>

namespace apecodec {

struct ApePredictorState {
  static constexpr int History = 512;  // blocks kept before the history slides back
  static constexpr int Taps = 50;      // slots the predictors reach back

  void Clear() {
    std::memset(Buffer, 0, sizeof Buffer);
    At = Buffer;
    for (int c = 0; c < 2; ++c) LastA[c] = FilterA[c] = FilterB[c] = 0;
  }
  void Advance() {
    if (++At == Buffer + History) {
      std::memmove(Buffer, At, Taps * sizeof(int32_t));
      At = Buffer;
    }
  }

  int32_t Buffer[History + Taps];
  int32_t* At = Buffer;  // the current block's slots
  int32_t LastA[2];
  int32_t FilterA[2];
  int32_t FilterB[2];
};

}  // namespace apecodec
