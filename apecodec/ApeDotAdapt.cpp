/*
 * Runs the filter's multiply-and-adjust pass with AVX2, SSE2 or a plain loop, chosen on each call
 * by the order and the processor. The three give the same bits for directions -1, 0 and 1, since
 * sums that wrap do not depend on the order of the additions.
 */
#include "apecodec/ApeDotAdapt.h"

#include "platform/ProcessorFeatures.h"

#ifdef KORVALIN_X86_DISPATCH
#include <immintrin.h>
#endif

namespace apecodec {

namespace {

int32_t Plain(int16_t* c, const int16_t* h, const int16_t* s, int order, int direction) {
  uint32_t sum = 0;
  for (int i = 0; i < order; ++i) {
    // A product of two 16-bit values fits in 32 bits, but the sum may not: it is unsigned because
    // signed overflow would be undefined.
    sum += static_cast<uint32_t>(int32_t{c[i]} * h[i]);
    c[i] = static_cast<int16_t>(c[i] + direction * s[i]);
  }
  return static_cast<int32_t>(sum);
}

#ifdef KORVALIN_X86_DISPATCH

template <int Direction>
int32_t Sse2(int16_t* c, const int16_t* h, const int16_t* s, int order) {
  __m128i sum = _mm_setzero_si128();
  for (int i = 0; i < order; i += 8) {
    auto* cp = reinterpret_cast<__m128i*>(c + i);
    const __m128i cv = _mm_loadu_si128(cp);
    // The madd adds neighbouring products in pairs; only four values of -32768 overflow there, and
    // they wrap as in the plain loop.
    sum = _mm_add_epi32(sum, _mm_madd_epi16(cv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i))));
    if constexpr (Direction > 0)
      _mm_storeu_si128(cp, _mm_add_epi16(cv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
    else if constexpr (Direction < 0)
      _mm_storeu_si128(cp, _mm_sub_epi16(cv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
  }
  // 0x4E swaps the 64-bit halves and 0xB1 the neighbours, so lane 0 ends up with the sum of all
  // four.
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
  return _mm_cvtsi128_si32(sum);
}

// The target attribute allows AVX2 in this function alone, so it may run only after HasAvx2 has
// said yes.
template <int Direction>
__attribute__((target("avx2"))) int32_t Avx2(int16_t* c, const int16_t* h, const int16_t* s, int order) {
  __m256i sum = _mm256_setzero_si256();
  for (int i = 0; i < order; i += 16) {
    auto* cp = reinterpret_cast<__m256i*>(c + i);
    const __m256i cv = _mm256_loadu_si256(cp);
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(cv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i))));
    if constexpr (Direction > 0)
      _mm256_storeu_si256(cp, _mm256_add_epi16(cv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i))));
    else if constexpr (Direction < 0)
      _mm256_storeu_si256(cp, _mm256_sub_epi16(cv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i))));
  }
  __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
  half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0xB1));
  return _mm_cvtsi128_si32(half);
}

#endif

}  // namespace

int32_t ApeDotAdapt(int16_t* c, const int16_t* h, const int16_t* s, int order, int direction) {
#ifdef KORVALIN_X86_DISPATCH
  // The vector loops take whole steps: an order of 24 would make Avx2 touch 32 elements, past the
  // arrays' end.
  if (order % 16 == 0) {
    if (ProcessorFeatures::HasAvx2()) {
      if (direction > 0) return Avx2<1>(c, h, s, order);
      if (direction < 0) return Avx2<-1>(c, h, s, order);
      return Avx2<0>(c, h, s, order);
    }
    if (direction > 0) return Sse2<1>(c, h, s, order);
    if (direction < 0) return Sse2<-1>(c, h, s, order);
    return Sse2<0>(c, h, s, order);
  }
#endif
  return Plain(c, h, s, order, direction);
}

}  // namespace apecodec
