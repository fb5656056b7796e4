#include "tests/common/ApeOldVersion.h"

#include "platform/Unicode.h"

namespace testsupport {

std::vector<uint8_t> OldLayoutApe(int version, bool id3v2) {
  std::vector<uint8_t> file;
  if (id3v2) {
    // A tag of 20 bytes past its header, then the stream.
    file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    file.resize(30, 0);
  }
  const size_t start = file.size();
  const auto le = [&file](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  file.insert(file.end(), {'M', 'A', 'C', ' '});
  le(static_cast<uint32_t>(version), 2);
  le(2000, 2);   // level
  le(0, 2);      // flags: 16-bit, the WAVE header stored
  le(2, 2);      // channels
  le(44100, 4);  // rate
  le(44, 4);     // WAVE header bytes
  le(0, 4);      // terminating bytes
  le(1, 4);      // frames
  le(1000, 4);   // blocks of the last frame
  file.resize(file.size() + 44, 0);
  // The seek table's entry, counted from the APE header; 3.80 has a seek bit table after it.
  const uint32_t frame = 32 + 44 + 4 + (version <= 3800 ? 1 : 0);
  le(frame, 4);
  file.resize(start + frame + 64, 0);
  return file;
}

std::u16string ApeVersionRefusal(const std::string& version) {
  return u"The file is APE version " + FromUtf8(version) + u": only APE files of versions 3.90 to 3.99 are decoded.";
}

}  // namespace testsupport
