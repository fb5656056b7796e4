#pragma once
// A 32-bit float sample travels as two integer streams: its sign, exponent and high
// mantissa bits relative to 1.0, and its low 16 mantissa bits reversed, offset by one and
// carrying the sign.
//
// A zero travels as (0, +-1), which is also what +-1.0 would split into; +-1.0 therefore
// takes the other high value that names its exponent, so full-scale samples survive.
#include <cstdint>

namespace TTALib {

inline uint32_t Reverse16(uint32_t v) {
  v &= 0xFFFF;
  v = ((v >> 1) & 0x5555) | ((v & 0x5555) << 1);
  v = ((v >> 2) & 0x3333) | ((v & 0x3333) << 2);
  v = ((v >> 4) & 0x0F0F) | ((v & 0x0F0F) << 4);
  return ((v >> 8) & 0x00FF) | ((v & 0x00FF) << 8);
}

constexpr int32_t OneAlias = -0x8000;  // + 0x3F80 gives 1.0's exponent bits in 15 bits

inline void SplitFloat(uint32_t bits, int32_t& high, int32_t& low) {
  high = (bits & 0x7FFFFFFFu) == 0 ? 0 : static_cast<int32_t>((bits >> 16) & 0x7FFF) - 0x3F80;
  if (high == 0 && (bits & 0xFFFF) == 0 && (bits & 0x7FFFFFFFu) != 0) high = OneAlias;
  const int32_t magnitude = static_cast<int32_t>(Reverse16(bits)) + 1;
  low = (bits & 0x80000000u) ? -magnitude : magnitude;
}

inline uint32_t JoinFloat(int32_t high, int32_t low) {
  const uint32_t magnitude = low < 0 ? 0u - static_cast<uint32_t>(low) : static_cast<uint32_t>(low);
  const uint32_t mantissa = Reverse16(magnitude - 1);
  const uint32_t top = high == 0 && magnitude == 1 ? 0 : (static_cast<uint32_t>(high) + 0x3F80) & 0x7FFF;
  return (top << 16 | mantissa) | (low < 0 ? 0x80000000u : 0);
}

}  // namespace TTALib
