#include "apecodec/ApeCrc.h"

extern "C" {
#include <libavutil/crc.h>
}

namespace apecodec {

uint32_t ApeCrc32(const uint8_t* data, size_t bytes) {
  const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE_LE);
  uint32_t state = UINT32_MAX;
  while (bytes > 0) {
    const size_t run = bytes > (1u << 30) ? (1u << 30) : bytes;
    state = av_crc(table, state, data, run);
    data += run;
    bytes -= run;
  }
  return ~state;
}

}  // namespace apecodec
