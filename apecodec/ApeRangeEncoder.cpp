#include "apecodec/ApeRangeEncoder.h"

namespace apecodec {

namespace {

constexpr uint32_t Top = 1u << 31;
constexpr uint32_t Bottom = Top >> 8;
constexpr int ShiftBits = 23;

}  // namespace

void ApeRangeEncoder::Normalize() {
  while (Range <= Bottom) {
    if (Low < (0xFFu << ShiftBits)) {
      // No carry can reach the held bytes any more.
      Emit(Pending);
      for (; FollowBytes; --FollowBytes) Emit(0xFF);
      Pending = Low >> ShiftBits;
    } else if (Low & Top) {
      // A carry went into the held bytes.
      Emit(Pending + 1);
      for (; FollowBytes; --FollowBytes) Emit(0x00);
      Pending = (Low >> ShiftBits) & 0xFF;
    } else {
      ++FollowBytes;
    }
    Low = (Low << 8) & (Top - 1);
    Range <<= 8;
  }
}

void ApeRangeEncoder::Encode(uint32_t width, uint32_t start, uint32_t total) {
  Normalize();
  const uint32_t step = Range / total;
  Low += step * start;
  Range = step * width;
}

void ApeRangeEncoder::EncodeShift(uint32_t width, uint32_t start, int shift) {
  Normalize();
  const uint32_t step = Range >> shift;
  Low += step * start;
  Range = step * width;
}

void ApeRangeEncoder::Finish() {
  Normalize();
  const uint32_t last = (Low >> ShiftBits) + 1;
  if (last > 0xFF) {
    Emit(Pending + 1);
    for (; FollowBytes; --FollowBytes) Emit(0x00);
  } else {
    Emit(Pending);
    for (; FollowBytes; --FollowBytes) Emit(0xFF);
  }
  Emit(last & 0xFF);
  // The decoder reads three bytes beyond the last one that decides the value.
  Emit(0);
  Emit(0);
  Emit(0);
}

}  // namespace apecodec
