/*
 * Recognises APE files in a range of older versions from their first six bytes and words the
 * message for them; a failed seek, a short read or another signature gives an empty text.
 */
#include "audio/ape/APE_FileVersion.h"

#include <cstdint>
#include <cstring>

#include "baselib/ByteOrder.h"
#include "baselib/files/CBinFile.h"
#include "platform/Format.h"

namespace {

constexpr int FirstVersionRead = 3800;
constexpr int FirstVersionDecoded = 3900;

}  // namespace

std::u16string UndecodedApeVersionMessage(CBinFileReader& in, int64_t headerStart) {
  uint8_t id[6];
  if (!in.Seek(headerStart, 0) || in.Read(id, sizeof id) != sizeof id || std::memcmp(id, "MAC ", 4) != 0) return {};
  const auto version = static_cast<int>(ReadLE16(id + 4));
  if (version < FirstVersionRead || version >= FirstVersionDecoded) return {};
  // Version 3850 gives 3 and 850 / 10 = 85, shown as 3.85; the last digit is dropped.
  return Format(u"The file is APE version %d.%02d: only APE files of versions 3.90 to 3.99 are decoded.",
                version / 1000, version % 1000 / 10);
}
