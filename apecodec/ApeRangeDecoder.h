#pragma once
// The range decoder of APE frames (versions 3.90 and later) and the values it carries: the
// inverse of ApeRangeEncoder and of the frame encoder's value model. Damaged data can ask
// for a division by zero or give a symbol past its model; the decoder then marks an error
// and goes on with zeros, so a frame always decodes to its length and its CRC decides.
#include <cstdint>

#include "apecodec/ApeLayout.h"
#include "apecodec/ApeStreamReader.h"

namespace apecodec {

class ApeRangeDecoder {
public:
  explicit ApeRangeDecoder(ApeStreamReader& in) : In(in) {}

  // The first byte of a frame's coded stream carries nothing; the next begins the value.
  void Start() {
    In.Byte();
    Buffer = In.Byte();
    Low = Buffer >> 1;
    Range = 1u << 7;
    Error = false;
  }

  // Starts again on the last byte read, as files before 3.93 do between the two channels
  // of a stereo frame.
  void Restart() {
    Normalize();
    In.Unread();
    Buffer = In.Byte();
    Low = Buffer >> 1;
    Range = 1u << 7;
  }

  // The cumulative frequency of the next symbol out of `total`; Update then takes it.
  uint32_t Frequency(uint32_t total) {
    Normalize();
    Step = Range / total;
    return Checked(total);
  }
  uint32_t FrequencyShift(int shift) {
    Normalize();
    Step = Range >> shift;
    return Checked(1u << shift);
  }
  void Update(uint32_t width, uint32_t start) {
    Low -= Step * start;
    Range = Step * width;
  }
  // `bits` raw bits (at most 16; files before 3.91 ask for up to 23).
  uint32_t Bits(int bits) {
    const uint32_t value = FrequencyShift(bits);
    Update(1, value);
    return value;
  }

  bool Failed() const { return Error || In.Overrun(); }
  void Fail() { Error = true; }

private:
  static constexpr uint32_t Bottom = 1u << 23;

  void Normalize() {
    while (Range <= Bottom) {
      Buffer = (Buffer << 8) | In.Byte();
      Low = (Low << 8) | ((Buffer >> 1) & 0xFF);
      Range <<= 8;
    }
  }
  uint32_t Checked(uint32_t total) {
    if (Step == 0) {
      Error = true;
      Step = 1;
      return 0;
    }
    const uint32_t value = Low / Step;
    if (value >= total) {
      Error = true;
      return total - 1;
    }
    return value;
  }

  ApeStreamReader& In;
  uint32_t Low = 0;
  uint32_t Range = 0;
  uint32_t Buffer = 0;
  uint32_t Step = 1;
  bool Error = false;
};

// The adaptive scale of one channel's values.
struct ApeValueModel {
  uint32_t K = 10;
  uint32_t KSum = (1u << 10) * 16;
};

// The values of 3.99 files, and of 3.90 to 3.98 files; inline, as the frame decoder's
// inner loop calls them for every sample.

namespace rangedetail {

// Where each overflow count starts in the 16-bit model of files before 3.98.
inline constexpr uint32_t OverflowStart3970[22] = {0,     14824, 28224, 39348, 47855, 53994, 58171, 60926,
                                                   62682, 63786, 64463, 64878, 65126, 65276, 65365, 65419,
                                                   65450, 65469, 65480, 65487, 65491, 65493};
inline constexpr uint32_t Escape = ApeOverflowEscape;

inline uint32_t Overflow(ApeRangeDecoder& coder, const uint32_t (&start)[22]) {
  const uint32_t at = coder.FrequencyShift(16);
  if (at >= start[21]) {
    // Past the modelled counts every count has a width of one.
    coder.Update(1, at);
    return at - 65535 + Escape;
  }
  uint32_t symbol = 0;
  while (start[symbol + 1] <= at) ++symbol;
  coder.Update(start[symbol + 1] - start[symbol], start[symbol]);
  return symbol;
}

// Folded values: odd ones are positive, even ones zero or negative.
inline int32_t Unfold(uint32_t x) { return static_cast<int32_t>((x & 1) ? (x >> 1) + 1 : 0u - (x >> 1)); }

}  // namespace rangedetail

inline int32_t ApeDecodeValue3990(ApeRangeDecoder& coder, ApeValueModel& model) {
  const uint32_t pivot = model.KSum >> 5 ? model.KSum >> 5 : 1u;
  uint32_t overflow = rangedetail::Overflow(coder, ApeOverflowStart3980);
  if (overflow == rangedetail::Escape) {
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
    const uint32_t high = coder.Frequency((pivot >> shift) + 1);
    coder.Update(1, high);
    const uint32_t low = coder.Frequency(1u << shift);
    coder.Update(1, low);
    base = (high << shift) + low;
  }
  const uint32_t x = base + overflow * pivot;
  model.KSum += (x + 1) / 2 - ((model.KSum + 16) >> 5);
  return rangedetail::Unfold(x);
}

inline int32_t ApeDecodeValue3900(ApeRangeDecoder& coder, ApeValueModel& model, int version) {
  uint32_t overflow = rangedetail::Overflow(coder, rangedetail::OverflowStart3970);
  uint32_t k = 0;
  if (overflow == rangedetail::Escape) {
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
    coder.Fail();
    return 0;
  }
  x += overflow << k;
  const uint32_t limit = model.K ? 1u << (model.K + 4) : 0;
  model.KSum += (x + 1) / 2 - ((model.KSum + 16) >> 5);
  if (model.KSum < limit) --model.K;
  else if (model.KSum >= (1u << (model.K + 5)) && model.K < 24) ++model.K;
  return rangedetail::Unfold(x);
}

}  // namespace apecodec
