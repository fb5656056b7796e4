#include "audio/Audio_CrcFolding.h"

#include "platform/ProcessorFeatures.h"

#ifdef KORVALIN_X86_DISPATCH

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

// Two blocks, and two remainders folded at once.
__attribute__((target("avx2"))) inline __m256i LoadBlocks(const uint8_t* data, __m256i reverse) {
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data)), reverse);
}

__attribute__((target("vpclmulqdq,avx2"))) inline __m256i FoldBoth(__m256i remainders, __m256i by) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(remainders, by, 0x11),
                          _mm256_clmulepi64_epi128(remainders, by, 0x00));
}

// The tail both kinds share: the four remainders folded into one, then the run's last
// whole 16-byte blocks into it.
__attribute__((target("pclmul,ssse3"))) size_t FoldTail(__m128i r0, __m128i r1, __m128i r2, __m128i r3,
                                                       __m128i by128, __m128i reverse, const uint8_t* data,
                                                       size_t length, size_t done, uint8_t folded[16]) {
  __m128i r = _mm_xor_si128(Fold(r0, by128), r1);
  r = _mm_xor_si128(Fold(r, by128), r2);
  r = _mm_xor_si128(Fold(r, by128), r3);
  for (; length - done >= 16; done += 16) r = _mm_xor_si128(Fold(r, by128), LoadBlock(data + done, reverse));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(r, reverse));
  return done;
}

// A start value acts as if it were added to the run's first bytes.
inline __m128i Seed(const CrcFolding& crc, uint32_t start) {
  return _mm_set_epi64x(static_cast<long long>(static_cast<uint64_t>(start) << (64 - crc.Width)), 0);
}

__attribute__((target("pclmul,ssse3"))) size_t FoldNarrow(const CrcFolding& crc, const uint8_t* data, size_t length,
                                                         uint32_t start, uint8_t folded[16]) {
  const __m128i by128 = Pair(crc.By128);
  const __m128i by512 = Pair(crc.By512);
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i r0 = _mm_xor_si128(LoadBlock(data, reverse), Seed(crc, start));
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
  return FoldTail(r0, r1, r2, r3, by128, reverse, data, length, done, folded);
}

// The same four remainders, two to a 256-bit register: remainders 0 and 1 in one, 2 and 3
// in the other, each half folded as the narrow kind folds it.
__attribute__((target("vpclmulqdq,avx2,pclmul,ssse3"))) size_t FoldWide(const CrcFolding& crc, const uint8_t* data,
                                                                        size_t length, uint32_t start,
                                                                        uint8_t folded[16]) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i reverse2 = _mm256_broadcastsi128_si256(reverse);
  const __m256i by512 = _mm256_broadcastsi128_si256(Pair(crc.By512));
  __m256i low = _mm256_xor_si256(LoadBlocks(data, reverse2), _mm256_zextsi128_si256(Seed(crc, start)));
  __m256i high = LoadBlocks(data + 32, reverse2);
  size_t done = 64;
  for (; length - done >= 64; done += 64) {
    low = _mm256_xor_si256(FoldBoth(low, by512), LoadBlocks(data + done, reverse2));
    high = _mm256_xor_si256(FoldBoth(high, by512), LoadBlocks(data + done + 32, reverse2));
  }
  return FoldTail(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1), _mm256_castsi256_si128(high),
                  _mm256_extracti128_si256(high, 1), Pair(crc.By128), reverse, data, length, done, folded);
}

}  // namespace

bool HasCarrylessMultiply(CrcFoldingKind kind) {
  return kind == CrcFoldingKind::Wide ? ProcessorFeatures::HasWideCarrylessMultiply()
                                      : ProcessorFeatures::HasCarrylessMultiply();
}

size_t FoldCrcAs(CrcFoldingKind kind, const CrcFolding& crc, const uint8_t* data, size_t length, uint32_t start,
                 uint8_t folded[16]) {
  return kind == CrcFoldingKind::Wide ? FoldWide(crc, data, length, start, folded)
                                      : FoldNarrow(crc, data, length, start, folded);
}

size_t FoldCrc(const CrcFolding& crc, const uint8_t* data, size_t length, uint32_t start, uint8_t folded[16]) {
  static const CrcFoldingKind widest =
      HasCarrylessMultiply(CrcFoldingKind::Wide) ? CrcFoldingKind::Wide : CrcFoldingKind::Narrow;
  return FoldCrcAs(widest, crc, data, length, start, folded);
}

#else

bool HasCarrylessMultiply(CrcFoldingKind) { return false; }
size_t FoldCrcAs(CrcFoldingKind, const CrcFolding&, const uint8_t*, size_t, uint32_t, uint8_t[16]) { return 0; }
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
