#include "audio/mp3/CVbriHeader.h"

#include <cstring>

bool CVbriHeader::Find(const uint8_t* frame, size_t size) {
  if (frame == nullptr || size < TagOffset + 4) return false;
  return std::memcmp(frame + TagOffset, "VBRI", 4) == 0;
}
