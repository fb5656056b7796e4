#include "audio/mpc/MPC_StreamVersion.h"

#include <cstring>

#include "baselib/ByteOrder.h"
#include "platform/Format.h"

namespace {

std::u16string Message(std::u16string_view version) {
  return Format(u"The file is Musepack %s: only Musepack SV7 files are cut.", version);
}

}  // namespace

std::u16string OtherMusepackVersionMessage(const uint8_t* bytes, int length) {
  if (bytes == nullptr || length < 4) return {};
  if (std::memcmp(bytes, "MPCK", 4) == 0) return Message(u"SV8");
  if (std::memcmp(bytes, "MP+", 3) == 0) {
    const int version = bytes[3] & 0x0F;
    if (version == 7) return {};
    return Message(Format(u"SV%d", version));
  }
  // SV4 to SV6 have no signature: the first little-endian word holds, from the top, the
  // bit rate (9 bits), intensity and mid/side stereo (1 bit each), the stream version (10
  // bits), the highest band (5 bits) and the block size (6 bits), which is always 1.
  const uint32_t word = ReadLE32(bytes);
  const uint32_t version = (word >> 11) & 0x3FF;
  if ((word & 0x3F) != 1) return {};
  if (version == 4 || version == 5) return Message(u"SV4/SV5");
  if (version == 6) return Message(u"SV6");
  return {};
}
