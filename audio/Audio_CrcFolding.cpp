#include "audio/Audio_CrcFolding.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <cstring>

namespace {

// Folding a remainder R = Hi x^64 + Lo forward by d bits: R x^d = Hi x^(d+64) + Lo x^d, so
// both halves are multiplied by their power of x reduced modulo the polynomial.
inline __m128i Pair(const uint64_t (&powers)[2]) {
  return _mm_set_epi64x(static_cast<long long>(powers[1]), static_cast<long long>(powers[0]));
}

// Sixteen bytes as one polynomial, the first byte's high bit the highest power.
__attribute__((target("ssse3"))) inline __m128i LoadBlock(const uint8_t* data, __m128i reverse) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), reverse);
}

__attribute__((target("pclmul"))) inline __m128i Fold(__m128i remainder, __m128i by) {
  return _mm_xor_si128(_mm_clmulepi64_si128(remainder, by, 0x11), _mm_clmulepi64_si128(remainder, by, 0x00));
}

}  // namespace

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return has;
}

__attribute__((target("pclmul,ssse3"))) size_t FoldCrc(const CrcFolding& crc, const uint8_t* data, size_t length,
                                                       uint32_t start, uint8_t folded[16]) {
  const __m128i by128 = Pair(crc.By128);
  const __m128i by512 = Pair(crc.By512);
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // A start value acts as if it were added to the run's first bytes.
  const __m128i seed = _mm_set_epi64x(static_cast<long long>(static_cast<uint64_t>(start) << (64 - crc.Width)), 0);
  __m128i r0 = _mm_xor_si128(LoadBlock(data, reverse), seed);
  __m128i r1 = LoadBlock(data + 16, reverse);
  __m128i r2 = LoadBlock(data + 32, reverse);
  __m128i r3 = LoadBlock(data + 48, reverse);
  size_t done = 64;
  for (; length - done >= 64; done += 64) {
    r0 = _mm_xor_si128(Fold(r0, by512), LoadBlock(data + done, reverse));
    r1 = _mm_xor_si128(Fold(r1, by512), LoadBlock(data + done + 16, reverse));
    r2 = _mm_xor_si128(Fold(r2, by512), LoadBlock(data + done + 32, reverse));
    r3 = _mm_xor_si128(Fold(r3, by512), LoadBlock(data + done + 48, reverse));
  }
  __m128i r = _mm_xor_si128(Fold(r0, by128), r1);
  r = _mm_xor_si128(Fold(r, by128), r2);
  r = _mm_xor_si128(Fold(r, by128), r3);
  for (; length - done >= 16; done += 16) r = _mm_xor_si128(Fold(r, by128), LoadBlock(data + done, reverse));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(r, reverse));
  return done;
}

#else

bool HasCarrylessMultiply() { return false; }
size_t FoldCrc(const CrcFolding&, const uint8_t*, size_t, uint32_t, uint8_t[16]) { return 0; }

#endif

namespace {

// x^n modulo the polynomial, as a polynomial of degree below its width.
uint64_t PowerOfX(int n, int width, uint64_t polynomial) {
  const uint64_t top = uint64_t{1} << width;
  uint64_t value = 1;
  for (int i = 0; i < n; ++i) {
    value <<= 1;
    if (value & top) value ^= top | polynomial;
  }
  return value;
}

}  // namespace

CrcFolding MakeCrcFolding(int width, uint32_t polynomial) {
  CrcFolding c;
  c.Width = width;
  c.By128[0] = PowerOfX(128, width, polynomial);
  c.By128[1] = PowerOfX(192, width, polynomial);
  c.By512[0] = PowerOfX(512, width, polynomial);
  c.By512[1] = PowerOfX(576, width, polynomial);
  return c;
}
