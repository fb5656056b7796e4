/*
 * Turns 32-bit samples into packed PCM bytes, the form over which the writer computes its MD5.
 * PackToBytes derives from the layout an offset that makes samples unsigned, then uses a
 * fixed-width loop for little-endian output or a general loop for big-endian.
 */
#include "audio/wv/WV_Samples.h"

namespace {

// WAVE's own layouts, the common case, without a test per byte.
template <int Width>
void PackLittleEndian(const int32_t* samples, size_t count, uint32_t offset, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    // Unsigned addition wraps, so negative samples and the 32-bit offset 0x80000000 are well
    // defined.
    const uint32_t value = static_cast<uint32_t>(samples[i]) + offset;
    for (int b = 0; b < Width; ++b) out[b] = static_cast<uint8_t>(value >> (8 * b));
    out += Width;
  }
}

}  // namespace

void PackToBytes(const WV_ByteLayout& layout, const int32_t* samples, size_t count, uint8_t* out) {
  const int width = layout.BytesPerSample;
  uint32_t offset = 0;
  // With 0x80 added, -128 becomes 0x00, 0 becomes 0x80 and 127 becomes 0xFF. For 16-bit unsigned
  // words the offset is 0x8000.
  if (width == 1 && !layout.SignedBytes) offset = 0x80;
  if (width > 1 && layout.UnsignedWords) offset = 1u << (width * 8 - 1);
  if (!layout.BigEndian) {
    switch (width) {
      case 1: return PackLittleEndian<1>(samples, count, offset, out);
      case 2: return PackLittleEndian<2>(samples, count, offset, out);
      case 3: return PackLittleEndian<3>(samples, count, offset, out);
      case 4: return PackLittleEndian<4>(samples, count, offset, out);
      default: return;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const uint32_t value = static_cast<uint32_t>(samples[i]) + offset;
    // The low byte goes last: 0x123456 at width 3 is stored as 12 34 56.
    for (int b = 0; b < width; ++b) out[width - 1 - b] = static_cast<uint8_t>(value >> (8 * b));
    out += width;
  }
}
