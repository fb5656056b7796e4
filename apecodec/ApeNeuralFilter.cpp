/*
 * Predicts each value from the last Order values with weights that adapt as it goes. Compress
 * subtracts the prediction and Decompress adds it back; both move the coefficients by the
 * residual's sign and then pass the original value to Remember. The two sides stay in step only if
 * rounding, wrapping and this order are identical. Delay and Adapt advance together through a
 * window that Remember slides back when it is full.
 */
#include "apecodec/ApeNeuralFilter.h"

#include <algorithm>

#include "apecodec/ApeDotAdapt.h"
#include "platform/ProcessorFeatures.h"

namespace apecodec {

namespace {

// -1 for positive values, 1 for negative ones and 0 for zero: the decoders' sign.
int32_t InverseSign(int64_t value) { return (value < 0) - (value > 0); }

int16_t Saturate16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

}  // namespace

ApeNeuralFilter::ApeNeuralFilter(int order, int fractionBits, bool oldSteps)
    : Order(order), FractionBits(fractionBits), OldSteps(oldSteps), Coefficients(static_cast<size_t>(order)),
      Delay(static_cast<size_t>(order + Window)), Adapt(static_cast<size_t>(order + Window)) {
  Reset();
}

void ApeNeuralFilter::Reset() {
  std::fill(Coefficients.begin(), Coefficients.end(), 0);
  std::fill(Delay.begin(), Delay.end(), 0);
  std::fill(Adapt.begin(), Adapt.end(), 0);
  // Starting at Order leaves a full set of zeroed history before the first input, so the loops
  // need no special case for the first values.
  Position = Order;
  Average = 0;
}

__attribute__((always_inline)) inline void ApeNeuralFilter::Remember(int32_t value) {
  Delay[Position] = Saturate16(value);
  if (OldSteps) {
    // Old steps have a fixed size of 4 and are halved when 4 and then 8 inputs old: 4, 2, 1.
    Adapt[Position] = static_cast<int16_t>(value == 0 ? 0 : (value < 0 ? 4 : -4));
    Adapt[Position - 4] = static_cast<int16_t>(Adapt[Position - 4] >> 1);
    Adapt[Position - 8] = static_cast<int16_t>(Adapt[Position - 8] >> 1);
  } else {
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    if (magnitude == 0) {
      Adapt[Position] = 0;
    } else {
      // Steps grow with the value's size against the average before it is updated. With an average
      // of 300, a magnitude of 350 gives 8, 500 gives 16 and 1000 gives 32.
      const int steps = (magnitude > static_cast<uint64_t>(Average) * 3) + (magnitude > Average + Average / 3);
      Adapt[Position] = static_cast<int16_t>(InverseSign(value) * (8 << steps));
    }
    // The signed division rounds toward zero, so a difference below 16 leaves the average as it
    // is.
    Average += static_cast<uint32_t>(static_cast<int32_t>(magnitude - Average) / 16);
    Adapt[Position - 1] = static_cast<int16_t>(Adapt[Position - 1] >> 1);
    Adapt[Position - 2] = static_cast<int16_t>(Adapt[Position - 2] >> 1);
    Adapt[Position - 8] = static_cast<int16_t>(Adapt[Position - 8] >> 1);
  }
  // Happens once every 512 inputs. With 1280 taps the two ranges overlap, which a front-to-back
  // copy allows because the destination starts first.
  if (++Position == Order + Window) {
    std::copy(Delay.end() - Order, Delay.end(), Delay.begin());
    std::copy(Adapt.end() - Order, Adapt.end(), Adapt.begin());
    Position = Order;
  }
}

int32_t ApeNeuralFilter::Compress(int32_t value) {
  // The residual, whose sign moves the coefficients, needs the prediction first: the
  // prediction is taken without moving them, then they move in a second pass.
  const int16_t* delay = Delay.data() + Position - Order;
  const int16_t* adapt = Adapt.data() + Position - Order;
  const int32_t dot = ApeDotAdapt(Coefficients.data(), delay, adapt, Order, 0);
  // Adds half a unit before the shift to round to nearest: with 11 fraction bits, 3072 (1.5) gives
  // 2.
  const int32_t prediction = static_cast<int32_t>(static_cast<uint32_t>(dot) + (1u << (FractionBits - 1))) >> FractionBits;
  const auto residual = static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(prediction));
  const int32_t direction = InverseSign(residual);
  if (direction != 0) ApeDotAdapt(Coefficients.data(), delay, adapt, Order, direction);
  // Must come after the coefficients have moved, since it changes the histories that delay and
  // adapt point into.
  Remember(value);
  return residual;
}

// The decoder's loop: the prediction and the coefficients' move are one pass over the taps.
// It is built twice, once for AVX2, and the processor picks (an explicit choice, since
// not every compiler links a member function built with target_clones).
__attribute__((always_inline)) inline void ApeNeuralFilter::DecompressLoop(int32_t* values, int count) {
  int16_t* coefficients = Coefficients.data();
  const int order = Order;
  for (int i = 0; i < count; ++i) {
    const int32_t residual = values[i];
    // Taken anew for each value, because Remember advances Position and sometimes slides the
    // histories.
    const int16_t* delay = Delay.data() + Position - order;
    const int16_t* adapt = Adapt.data() + Position - order;
    // Each product fits 32 bits; their sum wraps there.
    uint32_t dot = 0;
    if (residual > 0) {
      for (int k = 0; k < order; ++k) {
        // The product uses the coefficient before its move, so this single pass gives the same sum
        // as Compress's separate first pass.
        dot += static_cast<uint32_t>(coefficients[k] * delay[k]);
        coefficients[k] = static_cast<int16_t>(coefficients[k] - adapt[k]);
      }
    } else if (residual < 0) {
      for (int k = 0; k < order; ++k) {
        dot += static_cast<uint32_t>(coefficients[k] * delay[k]);
        coefficients[k] = static_cast<int16_t>(coefficients[k] + adapt[k]);
      }
    } else {
      // A zero residual means the prediction was exact, and the coefficients stay put.
      for (int k = 0; k < order; ++k) dot += static_cast<uint32_t>(coefficients[k] * delay[k]);
    }
    const int32_t prediction = static_cast<int32_t>(dot + (1u << (FractionBits - 1))) >> FractionBits;
    const auto value = static_cast<int32_t>(static_cast<uint32_t>(residual) + static_cast<uint32_t>(prediction));
    // The history takes the restored value, not the residual, just as Compress remembers its
    // input.
    Remember(value);
    values[i] = value;
  }
}

#ifdef KORVALIN_X86_DISPATCH
// The loop is inlined here and so compiled for AVX2; call this only after HasAvx2 has said yes.
// Integer arithmetic keeps the results equal to the plain build's.
__attribute__((target("avx2"))) void ApeNeuralFilter::DecompressAvx2(int32_t* values, int count) {
  DecompressLoop(values, count);
}

void ApeNeuralFilter::Decompress(int32_t* values, int count) {
  if (ProcessorFeatures::HasAvx2())
    DecompressAvx2(values, count);
  else
    DecompressLoop(values, count);
}
#else
void ApeNeuralFilter::Decompress(int32_t* values, int count) { DecompressLoop(values, count); }
#endif

}  // namespace apecodec
