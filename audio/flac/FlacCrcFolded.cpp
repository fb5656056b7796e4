#include "audio/flac/FlacCrcFolded.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <cstring>

namespace {

// x^n modulo the polynomial x^16 + 0x8005, as a polynomial of degree below 16.
uint64_t PowerOfX(int n) {
  uint32_t value = 1;
  for (int i = 0; i < n; ++i) {
    value <<= 1;
    if (value & 0x10000) value ^= 0x18005;
  }
  return value;
}

// Folding a remainder R = Hi x^64 + Lo forward by d bits: R x^d = Hi x^(d+64) + Lo x^d, so
// both halves are multiplied by their power of x reduced modulo the polynomial.
struct FoldConstants {
  __m128i By128;  // low: x^128, high: x^192
  __m128i By512;  // low: x^512, high: x^576
};

const FoldConstants& Constants() {
  static const FoldConstants constants = [] {
    FoldConstants c;
    c.By128 = _mm_set_epi64x(static_cast<long long>(PowerOfX(192)), static_cast<long long>(PowerOfX(128)));
    c.By512 = _mm_set_epi64x(static_cast<long long>(PowerOfX(576)), static_cast<long long>(PowerOfX(512)));
    return c;
  }();
  return constants;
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

__attribute__((target("pclmul,ssse3"))) size_t FoldCrc16(const uint8_t* data, size_t length, uint16_t start,
                                                         uint8_t folded[16]) {
  const FoldConstants& k = Constants();
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // A start value acts as if it were added to the run's first two bytes.
  const __m128i seed = _mm_set_epi64x(static_cast<long long>(static_cast<uint64_t>(start) << 48), 0);
  __m128i r0 = _mm_xor_si128(LoadBlock(data, reverse), seed);
  __m128i r1 = LoadBlock(data + 16, reverse);
  __m128i r2 = LoadBlock(data + 32, reverse);
  __m128i r3 = LoadBlock(data + 48, reverse);
  size_t done = 64;
  for (; length - done >= 64; done += 64) {
    r0 = _mm_xor_si128(Fold(r0, k.By512), LoadBlock(data + done, reverse));
    r1 = _mm_xor_si128(Fold(r1, k.By512), LoadBlock(data + done + 16, reverse));
    r2 = _mm_xor_si128(Fold(r2, k.By512), LoadBlock(data + done + 32, reverse));
    r3 = _mm_xor_si128(Fold(r3, k.By512), LoadBlock(data + done + 48, reverse));
  }
  __m128i r = _mm_xor_si128(Fold(r0, k.By128), r1);
  r = _mm_xor_si128(Fold(r, k.By128), r2);
  r = _mm_xor_si128(Fold(r, k.By128), r3);
  for (; length - done >= 16; done += 16) r = _mm_xor_si128(Fold(r, k.By128), LoadBlock(data + done, reverse));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(r, reverse));
  return done;
}

#else

bool HasCarrylessMultiply() { return false; }
size_t FoldCrc16(const uint8_t*, size_t, uint16_t, uint8_t[16]) { return 0; }

#endif
