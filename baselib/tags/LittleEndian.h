#pragma once
// Little-endian numbers in byte buffers, as APE tags, Vorbis comments and ASF objects
// store them.
#include <cstddef>
#include <cstdint>

inline uint16_t GetLE16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

inline uint32_t GetLE32(const uint8_t* b) {
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

inline uint64_t GetLE64(const uint8_t* b) { return uint64_t{GetLE32(b)} | (uint64_t{GetLE32(b + 4)} << 32); }

// Stores the low `bytes` bytes of value, lowest first.
inline void PutLE(uint8_t* out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
