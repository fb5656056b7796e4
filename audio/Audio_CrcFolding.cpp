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

// The same for two blocks side by side, each 128-bit lane on its own.
__attribute__((target("avx2"))) inline __m256i PairWide(const uint64_t (&powers)[2]) {
  return _mm256_set_epi64x(static_cast<long long>(powers[1]), static_cast<long long>(powers[0]),
                           static_cast<long long>(powers[1]), static_cast<long long>(powers[0]));
}

__attribute__((target("avx2"))) inline __m256i LoadBlocks(const uint8_t* data, __m256i reverse) {
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data)), reverse);
}

__attribute__((target("avx2,vpclmulqdq"))) inline __m256i FoldWide(__m256i remainders, __m256i by) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(remainders, by, 0x11),
                          _mm256_clmulepi64_epi128(remainders, by, 0x00));
}

bool HasWideCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
  return has;
}

// Four remainders of one 16-byte block each, 64 bytes a step, folded into one remainder of
// the last block reached, where the 16-byte steps go on.
__attribute__((target("pclmul,ssse3"))) __m128i FoldNarrowRun(const CrcFolding& crc, const uint8_t* data,
                                                              size_t length, __m128i seed, size_t& done) {
  const __m128i by128 = Pair(crc.By128);
  const __m128i by512 = Pair(crc.By512);
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i r[4];
  for (int k = 0; k < 4; ++k) r[k] = LoadBlock(data + 16 * k, reverse);
  r[0] = _mm_xor_si128(r[0], seed);
  for (done = 64; length - done >= 64; done += 64) {
    for (int k = 0; k < 4; ++k) r[k] = _mm_xor_si128(Fold(r[k], by512), LoadBlock(data + done + 16 * k, reverse));
  }
  for (int k = 1; k < 4; ++k) r[0] = _mm_xor_si128(Fold(r[0], by128), r[k]);
  return r[0];
}

// The same with two blocks a register, 128 bytes a step.
__attribute__((target("avx2,vpclmulqdq,pclmul"))) __m128i FoldWideRun(const CrcFolding& crc, const uint8_t* data,
                                                                      size_t length, __m128i seed, size_t& done) {
  const __m256i by256 = PairWide(crc.By256);
  const __m256i by1024 = PairWide(crc.By1024);
  const __m256i reverse = _mm256_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6,
                                          7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m256i r[4];
  for (int k = 0; k < 4; ++k) r[k] = LoadBlocks(data + 32 * k, reverse);
  r[0] = _mm256_xor_si256(r[0], _mm256_zextsi128_si256(seed));
  for (done = 128; length - done >= 128; done += 128) {
    for (int k = 0; k < 4; ++k) {
      r[k] = _mm256_xor_si256(FoldWide(r[k], by1024), LoadBlocks(data + done + 32 * k, reverse));
    }
  }
  for (int k = 1; k < 4; ++k) r[0] = _mm256_xor_si256(FoldWide(r[0], by256), r[k]);
  // The register's two blocks, the first folded onto the second.
  return _mm_xor_si128(Fold(_mm256_castsi256_si128(r[0]), Pair(crc.By128)), _mm256_extracti128_si256(r[0], 1));
}

}  // namespace

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return has;
}

__attribute__((target("pclmul,ssse3"))) size_t FoldCrc(const CrcFolding& crc, const uint8_t* data, size_t length,
                                                       uint32_t start, uint8_t folded[16]) {
  const __m128i by128 = Pair(crc.By128);
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // A start value acts as if it were added to the run's first bytes.
  const __m128i seed = _mm_set_epi64x(static_cast<long long>(static_cast<uint64_t>(start) << (64 - crc.Width)), 0);
  size_t done = 0;
  __m128i r = length >= 256 && HasWideCarrylessMultiply() ? FoldWideRun(crc, data, length, seed, done)
                                                          : FoldNarrowRun(crc, data, length, seed, done);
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
  c.By256[0] = PowerOfX(256, width, polynomial);
  c.By256[1] = PowerOfX(320, width, polynomial);
  c.By512[0] = PowerOfX(512, width, polynomial);
  c.By512[1] = PowerOfX(576, width, polynomial);
  c.By1024[0] = PowerOfX(1024, width, polynomial);
  c.By1024[1] = PowerOfX(1088, width, polynomial);
  return c;
}
