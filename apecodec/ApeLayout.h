#pragma once
// What the encoder and the decoder of APE frames share: the adaptive filters of each
// level, the predictor's slots in its history, and the overflow model of 3.98 and later.
#include <cstdint>
#include <vector>

namespace apecodec {

struct ApeFilterStage {
  int Order;
  int FractionBits;
};

// The adaptive filters of a level (1000 to 5000), in the order the decoder applies them.
const std::vector<ApeFilterStage>& ApeLevelFilters(int level);

// Slots in the predictor's shared history of each channel's stage A (its own past) and
// stage B (the other channel's past), and of the signs that adapt their coefficients.
inline constexpr int ApeDelayA[2] = {50, 34};
inline constexpr int ApeDelayB[2] = {42, 26};
inline constexpr int ApeAdaptA[2] = {18, 14};
inline constexpr int ApeAdaptB[2] = {10, 5};
inline constexpr int32_t ApeInitialCoeffsA[4] = {360, 317, -109, 98};

// Where each overflow count starts in the 16-bit model of files of 3.98 and later.
inline constexpr uint32_t ApeOverflowStart3980[22] = {0,     19578, 36160, 48417, 56323, 60899, 63265, 64435,
                                                      64971, 65232, 65351, 65416, 65447, 65466, 65476, 65482,
                                                      65485, 65488, 65490, 65491, 65492, 65493};
inline constexpr uint32_t ApeOverflowEscape = 63;

}  // namespace apecodec
