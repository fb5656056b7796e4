#include "audio/ape/APE_FileVersion.h"

#include <cstdint>
#include <cstring>

#include "baselib/ByteOrder.h"
#include "baselib/files/CBinFile.h"
#include "platform/Format.h"

namespace {

constexpr int FirstVersionRead = 3800;
constexpr int FirstVersionDecoded = 3900;

// Where the APE header starts: past an ID3v2 tag in front, as the codec library finds it.
int64_t HeaderStart(CBinFileReader& in) {
  uint8_t h[10];
  if (!in.Seek(0, 0) || in.Read(h, sizeof h) != sizeof h || std::memcmp(h, "ID3", 3) != 0) return 0;
  if ((h[6] | h[7] | h[8] | h[9]) & 0x80) return 0;
  const int64_t size = (int64_t{h[6]} << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
  return 10 + size + ((h[5] & 0x10) ? 10 : 0);
}

}  // namespace

std::u16string UndecodedApeVersionMessage(CBinFileReader& in) {
  uint8_t id[6];
  if (!in.Seek(HeaderStart(in), 0) || in.Read(id, sizeof id) != sizeof id || std::memcmp(id, "MAC ", 4) != 0)
    return {};
  const auto version = static_cast<int>(ReadLE16(id + 4));
  if (version < FirstVersionRead || version >= FirstVersionDecoded) return {};
  return Format(u"The file is APE version %d.%02d: only APE files of versions 3.90 to 3.99 are decoded.",
                version / 1000, version % 1000 / 10);
}
