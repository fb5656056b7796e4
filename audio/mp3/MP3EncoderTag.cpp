#include "audio/mp3/MP3EncoderTag.h"

#include <algorithm>
#include <cstring>

#include "baselib/ByteOrder.h"

namespace {

constexpr size_t DelayAt = 21;        // 12 bits of delay, 12 bits of padding
constexpr size_t MusicBytesAt = 28;
constexpr size_t MusicCrcAt = 32;
constexpr size_t TagCrcAt = 34;

// The checksum of the extension: CRC-16 with the reflected polynomial 0x8005, from 0.
uint16_t TagCrc(const uint8_t* data, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

// The encoders whose short name starts the extension (LAME, and the libraries that write
// its layout for it).
bool NamesEncoder(const uint8_t* p) {
  for (const char* name : {"LAME", "Lavf", "Lavc"}) {
    if (std::memcmp(p, name, 4) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<MP3EncoderTag> FindEncoderTag(const uint8_t* frame, size_t frameSize, size_t xingAt) {
  if (!frame || xingAt + 8 > frameSize) return std::nullopt;
  const uint32_t flags = ReadBE32(frame + xingAt + 4);
  // The fields the flags announce: frames, bytes, the 100-byte table, quality.
  const size_t at = xingAt + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) +
                    ((flags & 8) ? 4 : 0);
  if (at + MP3EncoderTag::Size > frameSize || !NamesEncoder(frame + at)) return std::nullopt;
  MP3EncoderTag tag;
  std::copy_n(frame + at, MP3EncoderTag::Size, tag.Bytes.begin());
  const uint32_t delays = ReadBE24(frame + at + DelayAt);
  tag.EncoderDelay = static_cast<int>(delays >> 12);
  tag.Padding = static_cast<int>(delays & 0xFFF);
  return tag;
}

void PutEncoderTag(std::vector<uint8_t>& frame, size_t at, const MP3EncoderTag& tag, uint32_t musicBytes) {
  if (at + MP3EncoderTag::Size > frame.size()) return;
  uint8_t* p = frame.data() + at;
  std::copy(tag.Bytes.begin(), tag.Bytes.end(), p);
  WriteBE(p + DelayAt, static_cast<uint64_t>(tag.EncoderDelay) << 12, 3);
  WriteBE32(p + MusicBytesAt, musicBytes);
  WriteBE16(p + MusicCrcAt, 0);
  WriteBE16(p + TagCrcAt, TagCrc(frame.data(), at + TagCrcAt));
}
