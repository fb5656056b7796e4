/*
 * Builds small byte sequences for tag tests and walks FLAC and Ogg files with a minimum of
 * parsing. FlacWithComment and AsfHeader wrap a caller's body in headers whose lengths are
 * computed from it. In the other direction, FindFlacBlock steps from block header to block header,
 * while OggPackets rebuilds packets from page segments and OggVorbisCommentBody trims the second
 * of them. The functions share no state, and a search that finds nothing gives an empty result.
 */
#include "tests/baselib/tags/ContainerBytes.h"

#include <cstring>

#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

namespace tagtest {

namespace {

std::vector<uint8_t> LittleEndian(uint64_t value, size_t bytes) {
  std::vector<uint8_t> out(bytes);
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
  return out;
}

uint32_t BigEndian(const uint8_t* b, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value = (value << 8) | b[i];
  return value;
}

}  // namespace

std::vector<uint8_t> LE16(uint16_t value) { return LittleEndian(value, 2); }
std::vector<uint8_t> LE32(uint32_t value) { return LittleEndian(value, 4); }
std::vector<uint8_t> LE64(uint64_t value) { return LittleEndian(value, 8); }

std::vector<uint8_t> Utf16LE(const std::u16string& text, bool terminator) {
  std::vector<uint8_t> out;
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (terminator) out.insert(out.end(), {0, 0});
  return out;
}

std::optional<BlockPlace> FindFlacBlock(const std::vector<uint8_t>& file, int type) {
  size_t at = 0;
  if (file.size() >= 10 && std::memcmp(file.data(), "ID3", 3) == 0) {
    // Four bytes of seven bits each: 00 00 02 01 means 2 * 128 + 1 = 257, so "fLaC" is expected at
    // 10 + 257 = 267, or at 277 when flag 0x10 announces a 10-byte footer.
    const uint32_t size = (uint32_t{file[6]} << 21) | (uint32_t{file[7]} << 14) | (uint32_t{file[8]} << 7) | file[9];
    at = 10 + size + ((file[5] & 0x10) ? 10 : 0);
  }
  if (at + 4 > file.size() || std::memcmp(file.data() + at, "fLaC", 4) != 0) return std::nullopt;
  at += 4;
  while (at + 4 <= file.size()) {
    const bool last = (file[at] & 0x80) != 0;
    const int blockType = file[at] & 0x7F;
    const uint32_t length = BigEndian(file.data() + at + 1, 3);
    if (blockType == type) return BlockPlace{static_cast<int64_t>(at + 4), length};
    at += 4 + length;
    // Tested after the type comparison, so the block marked last can still be the one returned.
    if (last) break;
  }
  return std::nullopt;
}

std::vector<uint8_t> FlacWithComment(const std::vector<uint8_t>& body) {
  // STREAMINFO: block sizes 4096, frame sizes unknown, then 20 bits of sample rate,
  // 3 of channels - 1, 5 of bits - 1 and 36 of total samples (0: unknown), and the MD5.
  const uint64_t packed = (uint64_t{44100} << 44) | (uint64_t{1} << 41) | (uint64_t{15} << 36);
  std::vector<uint8_t> info = {0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0};
  for (int shift = 56; shift >= 0; shift -= 8) info.push_back(static_cast<uint8_t>(packed >> shift));
  info.resize(34, 0);
  const auto length = static_cast<uint32_t>(body.size());
  // 0x84 is the last-block bit 0x80 with type 4. The length field has three bytes, so body must
  // stay below 16 MiB.
  return Concat({Ascii("fLaC"), {0x00, 0x00, 0x00, 34}, info,
                 {0x84, static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
                  static_cast<uint8_t>(length)},
                 body});
}

std::vector<std::vector<uint8_t>> OggPackets(const std::vector<uint8_t>& file, size_t count,
                                             const std::string& firstPrefix) {
  std::vector<std::vector<uint8_t>> packets;
  std::vector<uint8_t> partial;
  std::optional<uint32_t> serial;
  size_t at = 0;
  while (packets.size() < count && at + 27 <= file.size() && std::memcmp(file.data() + at, "OggS", 4) == 0) {
    const uint8_t* page = file.data() + at;
    const uint32_t pageSerial = page[14] | (page[15] << 8) | (page[16] << 16) | (uint32_t{page[17]} << 24);
    const size_t segments = page[26];
    if (at + 27 + segments > file.size()) break;
    const uint8_t* table = page + 27;
    size_t dataAt = at + 27 + segments;
    const bool firstPage = (page[5] & 0x02) != 0;
    bool ours = serial && *serial == pageSerial;
    // The stream is chosen once, by a page that opens a stream and whose data begins with the
    // prefix. After that the serial number decides, and pages of other streams are stepped over.
    if (!serial && firstPage) {
      ours = dataAt + firstPrefix.size() <= file.size() &&
             std::memcmp(file.data() + dataAt, firstPrefix.data(), firstPrefix.size()) == 0;
      if (ours) serial = pageSerial;
    }
    for (size_t i = 0; i < segments; ++i) {
      if (dataAt + table[i] > file.size()) return packets;
      if (ours) {
        partial.insert(partial.end(), file.begin() + static_cast<long>(dataAt),
                       file.begin() + static_cast<long>(dataAt + table[i]));
        // A segment of 255 bytes means that the packet goes on, possibly on a later page, so
        // partial is kept across pages. A packet of 510 bytes has the segments 255, 255 and 0.
        if (table[i] < 255) {
          packets.push_back(std::move(partial));
          partial.clear();
          if (packets.size() == count) return packets;
        }
      }
      dataAt += table[i];
    }
    at = dataAt;
  }
  return packets;
}

std::vector<uint8_t> OggVorbisCommentBody(const std::vector<uint8_t>& file) {
  const std::string first = std::string("\x01") + "vorbis";
  const auto packets = OggPackets(file, 2, first);
  // Eight bytes are the seven skipped in front plus the one dropped at the end, so the range below
  // cannot run backwards.
  if (packets.size() < 2 || packets[1].size() < 8 || packets[1][0] != 0x03) return {};
  // Packet type and signature before, framing bit after.
  return std::vector<uint8_t>(packets[1].begin() + 7, packets[1].end() - 1);
}

std::vector<uint8_t> AsfHeader(const std::vector<uint8_t>& objects, uint32_t count) {
  const std::vector<uint8_t> guid = testsupport::HexBytes("30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C");
  // The 30 is the header itself: 16 bytes of GUID, 8 of size, 4 of count and 2 reserved.
  return Concat({guid, LE64(30 + objects.size()), LE32(count), {0x01, 0x02}, objects});
}

}  // namespace tagtest
