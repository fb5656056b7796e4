#include "audio/wv/WV_Samples.h"

void PackToBytes(const WV_ByteLayout& layout, const int32_t* samples, size_t count, uint8_t* out) {
  const int width = layout.BytesPerSample;
  uint32_t offset = 0;
  if (width == 1 && !layout.SignedBytes) offset = 0x80;
  if (width > 1 && layout.UnsignedWords) offset = 1u << (width * 8 - 1);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t value = static_cast<uint32_t>(samples[i]) + offset;
    for (int b = 0; b < width; ++b) {
      const int at = layout.BigEndian ? width - 1 - b : b;
      out[at] = static_cast<uint8_t>(value >> (8 * b));
    }
    out += width;
  }
}
