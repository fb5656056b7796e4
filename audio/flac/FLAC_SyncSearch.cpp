/*
 * Finds where a frame may begin by testing byte pairs. FindFlacSync picks the AVX2 loop when the
 * build and the processor have it, and that loop leaves its tail to the plain search. Both give
 * the same place, which is only a candidate, since audio data can hold the same bytes.
 */
#include "audio/flac/FLAC_SyncSearch.h"

#include <cstring>

#include "platform/ProcessorFeatures.h"

namespace {

bool BeginsSync(const uint8_t* at) { return at[0] == 0xFF && (at[1] & 0xFC) == 0xF8; }

size_t FindPlain(const uint8_t* data, size_t from, size_t end) {
  while (from < end) {
    const auto* hit = static_cast<const uint8_t*>(std::memchr(data + from, 0xFF, end - from));
    if (!hit) return end;
    const size_t at = static_cast<size_t>(hit - data);
    if (BeginsSync(hit)) return at;
    // Goes on by one byte only, so in FF FF F8 the second FF is still found.
    from = at + 1;
  }
  return end;
}

}  // namespace

#ifdef KORVALIN_X86_DISPATCH

#include <immintrin.h>

namespace {

__attribute__((target("avx2"))) size_t FindAvx2(const uint8_t* data, size_t from, size_t end) {
  const __m256i ones = _mm256_set1_epi8(static_cast<char>(0xFF));
  const __m256i high = _mm256_set1_epi8(static_cast<char>(0xFC));
  const __m256i code = _mm256_set1_epi8(static_cast<char>(0xF8));
  // The second bytes are loaded one byte on, up to data[end].
  for (; end - from >= 32; from += 32) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + from));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + from + 1));
    const __m256i hit =
        _mm256_and_si256(_mm256_cmpeq_epi8(first, ones), _mm256_cmpeq_epi8(_mm256_and_si256(second, high), code));
    // Bit i stands for place from + i, so the lowest set bit is the first hit: a mask of 0x18
    // gives from + 3.
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hit));
    if (mask != 0) return from + static_cast<size_t>(__builtin_ctz(mask));
  }
  return FindPlain(data, from, end);
}

}  // namespace

size_t FindFlacSync(const uint8_t* data, size_t from, size_t end) {
  // The AVX2 loop's unsigned end - from would wrap if from were past end.
  if (from >= end) return end;
  return ProcessorFeatures::HasAvx2() ? FindAvx2(data, from, end) : FindPlain(data, from, end);
}

#else

size_t FindFlacSync(const uint8_t* data, size_t from, size_t end) {
  return from < end ? FindPlain(data, from, end) : end;
}

#endif
