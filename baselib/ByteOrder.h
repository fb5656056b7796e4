#pragma once
// Reading and writing fixed-width integers stored in file headers, in either byte order.
#include <cstdint>

inline uint32_t ReadLE16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
inline uint32_t ReadLE32(const uint8_t* p) { return ReadLE16(p) | ReadLE16(p + 2) << 16; }
inline uint32_t ReadBE16(const uint8_t* p) { return uint32_t{p[0]} << 8 | uint32_t{p[1]}; }
inline uint32_t ReadBE32(const uint8_t* p) { return ReadBE16(p) << 16 | ReadBE16(p + 2); }

// The low 16 or 32 bits of v.
inline void WriteLE16(uint8_t* p, uint64_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLE32(uint8_t* p, uint64_t v) {
  WriteLE16(p, v);
  WriteLE16(p + 2, v >> 16);
}
inline void WriteBE16(uint8_t* p, uint64_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void WriteBE32(uint8_t* p, uint64_t v) {
  WriteBE16(p, v >> 16);
  WriteBE16(p + 2, v);
}

// The first n bytes (at most 8) as one number, highest first; and the low n bytes of v
// stored highest first. FLAC keeps 24-, 36- and 64-bit fields this way.
inline uint64_t ReadBE(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}
inline uint32_t ReadBE24(const uint8_t* p) { return static_cast<uint32_t>(ReadBE(p, 3)); }
inline uint64_t ReadBE64(const uint8_t* p) { return ReadBE(p, 8); }
inline void WriteBE(uint8_t* p, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
}
