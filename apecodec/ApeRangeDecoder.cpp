/*
 * Decodes one residual at a time: an overflow count from a fixed table, then a remainder sized by
 * the model's running scale, joined and unfolded to a signed value. Each value moves the scale for
 * the next, so values must be decoded in stream order.
 */
#include "apecodec/ApeRangeDecoder.h"

#include "apecodec/ApeLayout.h"

namespace apecodec {

namespace {

// Where each overflow count starts in the 16-bit model of files before 3.98.
constexpr uint32_t OverflowStart3970[22] = {0,     14824, 28224, 39348, 47855, 53994, 58171, 60926,
                                            62682, 63786, 64463, 64878, 65126, 65276, 65365, 65419,
                                            65450, 65469, 65480, 65487, 65491, 65493};
constexpr uint32_t Escape = ApeOverflowEscape;

uint32_t Overflow(ApeRangeDecoder& coder, const uint32_t (&start)[22]) {
  const uint32_t at = coder.FrequencyShift(16);
  if (at >= start[21]) {
    // Past the modelled counts every count has a width of one.
    coder.Update(1, at);
    return at - 65535 + Escape;
  }
  // With the 3970 table, at = 30000 lies between 28224 and 39348, so the symbol is 2 and its width
  // 11124.
  uint32_t symbol = 0;
  while (start[symbol + 1] <= at) ++symbol;
  coder.Update(start[symbol + 1] - start[symbol], start[symbol]);
  return symbol;
}

// Folded values: odd ones are positive, even ones zero or negative.
int32_t Unfold(uint32_t x) { return static_cast<int32_t>((x & 1) ? (x >> 1) + 1 : 0u - (x >> 1)); }

}  // namespace

int32_t ApeDecodeValue3990(ApeRangeDecoder& coder, ApeValueModel& model) {
  const uint32_t pivot = model.KSum >> 5 ? model.KSum >> 5 : 1u;
  uint32_t overflow = Overflow(coder, ApeOverflowStart3980);
  if (overflow == Escape) {
    overflow = coder.Bits(16) << 16;
    overflow |= coder.Bits(16);
  }
  uint32_t base = 0;
  if (pivot < 0x10000) {
    base = coder.Frequency(pivot);
    coder.Update(1, base);
  } else {
    int shift = 0;
    while ((pivot >> shift) & ~0xFFFFu) ++shift;
    // A pivot of 74565 gives shift 1: high is out of 37283, one more than 74565 >> 1 because the
    // largest base, 74564, has 37282 as its high part; low is out of 2.
    const uint32_t high = coder.Frequency((pivot >> shift) + 1);
    coder.Update(1, high);
    const uint32_t low = coder.Frequency(1u << shift);
    coder.Update(1, low);
    base = (high << shift) + low;
  }
  const uint32_t x = base + overflow * pivot;
  // From KSum 16384 the pivot is 512; a count of 2 and base 100 give x = 1124, KSum 16434 and the
  // value -562.
  model.KSum += (x + 1) / 2 - ((model.KSum + 16) >> 5);
  return Unfold(x);
}

int32_t ApeDecodeValue3900(ApeRangeDecoder& coder, ApeValueModel& model, int version) {
  uint32_t overflow = Overflow(coder, OverflowStart3970);
  uint32_t k = 0;
  if (overflow == Escape) {
    k = coder.Bits(5);
    overflow = 0;
  } else {
    k = model.K < 1 ? 0 : model.K - 1;
  }
  uint32_t x = 0;
  if (k <= 16 || (version < 3910 && k <= 23)) {
    // Files before 3.91 read up to 23 bits at once.
    x = coder.Bits(static_cast<int>(k));
  } else if (version >= 3910 && k <= 31) {
    x = coder.Bits(16);
    x |= coder.Bits(static_cast<int>(k) - 16) << 16;
  } else {
    // An escape in a file before 3.91 can give k of 24 to 31; the model then stays as it was.
    coder.Fail();
    return 0;
  }
  x += overflow << k;
  // K holds while KSum is within 16384 to 32767 for K = 10. At K = 0 the limit is 0, so K cannot
  // drop further.
  const uint32_t limit = model.K ? 1u << (model.K + 4) : 0;
  model.KSum += (x + 1) / 2 - ((model.KSum + 16) >> 5);
  if (model.KSum < limit) --model.K;
  else if (model.KSum >= (1u << (model.K + 5)) && model.K < 24) ++model.K;
  return Unfold(x);
}

}  // namespace apecodec
