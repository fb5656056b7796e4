#pragma once
#include <cstdint>

// The data kinds of a TRACK command.
enum CUE_TrackType : uint8_t {
  CUE_TT_None = 0,  // not recognised
  CUE_TT_Audio = 1,
  CUE_TT_Cdg = 2,
  CUE_TT_Mode1_2048 = 3,
  CUE_TT_Mode1_2352 = 4,
  CUE_TT_Mode2_2336 = 5,
  CUE_TT_Mode2_2352 = 6,
  CUE_TT_Cdi_2336 = 7,
  CUE_TT_Cdi_2352 = 8,
};
