#pragma once
// One adaptive FIR stage of APE's prediction (the filters of 16 to 1280 taps that the levels
// above Fast use). The decoder adds the filter's prediction to each value; the encoder
// takes it away, keeping the same state: coefficients and histories of 16-bit values,
// sums that wrap at 32 bits, as every decoder computes them.
#include <cstdint>
#include <vector>

namespace apecodec {

class ApeNeuralFilter {
public:
  // oldSteps: the steps of files before version 3.98.
  ApeNeuralFilter(int order, int fractionBits, bool oldSteps = false);

  // Clears the state, as at the start of every frame.
  void Reset();
  // The residual that the decoder turns back into `value`.
  int32_t Compress(int32_t value);
  // The decoder's side: turns `count` residuals back into values, in place.
  void Decompress(int32_t* values, int count);

private:
  static constexpr int Window = 512;  // values kept before the histories slide back

  // Takes `value` into the histories.
  void Remember(int32_t value);
  // Decompress's loop, and its build for processors with AVX2.
  void DecompressLoop(int32_t* values, int count);
  void DecompressAvx2(int32_t* values, int count);

  int Order;
  int FractionBits;
  bool OldSteps;
  std::vector<int16_t> Coefficients;
  std::vector<int16_t> Delay;    // the last Order inputs, saturated to 16 bits
  std::vector<int16_t> Adapt;    // the step each coefficient takes, per input
  int Position = 0;              // where the next input goes in Delay and Adapt
  uint32_t Average = 0;          // running mean of the inputs' magnitude
};

}  // namespace apecodec
