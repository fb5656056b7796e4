/*
 * Finds a stretch inside one unit of a coded audio file and overwrites it with zeros, leaving the
 * file's size as it was. The unit is found by a byte marker or by a table of frame sizes; both
 * ways end in the same bounds-checked write, which changes nothing when it answers false.
 */
#include "tests/audio/SourceDamage.h"

#include <algorithm>

namespace sourcedamage {

size_t Find(const Bytes& data, const std::string& pattern, size_t from) {
  const Bytes wanted(pattern.begin(), pattern.end());
  const auto it = std::search(data.begin() + static_cast<std::ptrdiff_t>(std::min(from, data.size())), data.end(),
                              wanted.begin(), wanted.end());
  return it == data.end() ? std::string::npos : static_cast<size_t>(it - data.begin());
}

bool Zero(Bytes& data, size_t at, size_t count) {
  if (at == std::string::npos || at + count > data.size()) return false;
  std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(at), count, uint8_t{0});
  return true;
}

std::function<bool(Bytes&)> ZeroInsideUnitAfter(const std::string& marker, size_t into) {
  return [marker, into](Bytes& data) {
    const size_t at = Find(data, marker, data.size() / 2);
    return at != std::string::npos && Zero(data, at + into, 48);
  };
}

// The frames begin after the 22-byte header and the seek table of one 32-bit size per
// frame and its CRC.
bool ZeroInsideTtaFrame(Bytes& data) {
  const auto le32 = [&data](size_t at) {
    return uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
           uint32_t{data[at + 3]} << 24;
  };
  if (data.size() < 22) return false;
  const size_t frames = (le32(14) + 46079) / 46080;
  if (frames < 3 || data.size() < 22 + 4 * frames + 4) return false;
  // The sizes at 22 and 26 are those of frames 0 and 1, skipped to reach frame 2. With three
  // frames the first one begins at 22 + 12 + 4 = 38.
  const size_t start = 22 + 4 * frames + 4 + le32(22) + le32(26);
  return Zero(data, start + le32(30) / 2, 48);
}

}  // namespace sourcedamage
