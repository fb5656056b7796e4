#pragma once
// The variable-length codes of a stream-version-7 frame: the step between two bands'
// resolutions, the scale-factor pattern of a band, the step between scale factors, and the
// quantised samples of resolutions 1 to 7 (two code sets each, chosen by one bit per band).
#include <cstdint>

struct MPC_Code {
  uint8_t Length;  // bits
  uint16_t Bits;   // the code, right-aligned
  int8_t Value;
};

struct MPC_CodeSet {
  const MPC_Code* Codes;  // shortest first
  int Count;
  // Indexed by the next TableBits bits (the longest code's length): the length of the code
  // they begin (low byte; 0 for none) and its value (high byte, signed).
  int TableBits;
  const uint16_t* Table;
};

namespace mpccodes {

// Escapes: a resolution step of 4 is followed by the resolution in 4 bits, a scale-factor
// step of 8 by the scale factor in 6 bits.
constexpr int ResolutionEscape = 4;
constexpr int ScaleEscape = 8;

const MPC_CodeSet& ResolutionStep();
const MPC_CodeSet& ScalePattern();
const MPC_CodeSet& ScaleStep();
// resolution 1 to 7, set 0 or 1. Resolution 1 codes three samples at once (value
// 9a + 3b + c for samples c-1, b-1, a-1), resolution 2 two (value 5a + b for b-2, a-2).
const MPC_CodeSet& Samples(int resolution, int set);

// The code of value in set, or null.
const MPC_Code* Find(const MPC_CodeSet& set, int value);

}  // namespace mpccodes
