#pragma once
// The range decoder of APE frames (versions 3.90 and later) and the values it carries: the
// inverse of ApeRangeEncoder and of the frame encoder's value model. Damaged data can ask
// for a division by zero or give a symbol past its model; the decoder then marks an error
// and goes on with zeros, so a frame always decodes to its length and its CRC decides.
#include <cstdint>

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
  // `bits` raw bits (at most 16).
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

// A value of a 3.99 file.
int32_t ApeDecodeValue3990(ApeRangeDecoder& coder, ApeValueModel& model);
// A value of a 3.90 to 3.98 file.
int32_t ApeDecodeValue3900(ApeRangeDecoder& coder, ApeValueModel& model, int version);

}  // namespace apecodec
