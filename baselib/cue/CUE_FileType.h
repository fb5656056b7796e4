#pragma once
#include <cstdint>

// The file kinds of a FILE command.
enum CUE_FileType : uint8_t {
  CUE_FT_None = 0,  // not recognised
  CUE_FT_Binary = 1,
  CUE_FT_Motorola = 2,
  CUE_FT_Aiff = 3,
  CUE_FT_Wave = 4,
  CUE_FT_Mp3 = 5,
};
