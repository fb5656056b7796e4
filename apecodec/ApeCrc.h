#pragma once
// The CRC-32 (IEEE, reflected) that APE frames carry over their PCM bytes.
#include <cstddef>
#include <cstdint>

namespace apecodec {

uint32_t ApeCrc32(const uint8_t* data, size_t bytes);

}  // namespace apecodec
