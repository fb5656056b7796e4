#pragma once
// An APPLICATION block: a registered four-byte id and the application's own data.
#include <cstdint>
#include <vector>

#include "audio/flac/FLAC_BlockHeader.h"

struct FLAC_Application {
  FLAC_BlockHeader Header;
  uint32_t Id = 0;            // the four id bytes, big-endian
  int32_t DataLength = 0;     // body length - 4
  std::vector<uint8_t> Data;  // DataLength bytes
};
