#include "audio/mp3/CVbriHeader.h"

#include <cstring>

#include "baselib/ByteOrder.h"

bool CVbriHeader::Find(const uint8_t* frame, size_t size) {
  if (frame == nullptr || size < TagOffset + 4) return false;
  return std::memcmp(frame + TagOffset, "VBRI", 4) == 0;
}

int64_t CVbriHeader::FrameCount(const uint8_t* frame, size_t size) {
  // "VBRI", version, delay and quality (2 bytes each), the byte count, then the frames.
  constexpr size_t at = TagOffset + 4 + 2 + 2 + 2 + 4;
  if (!Find(frame, size) || size < at + 4) return -1;
  return ReadBE32(frame + at);
}
