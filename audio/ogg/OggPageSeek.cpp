/*
 * A page counts only once its pattern, full length and checksum have held in turn; fewer than 27
 * bytes give 0 whatever they are.
 */
#include "audio/ogg/OggPageSeek.h"

#include <cstring>

#include "audio/ogg/OggCrc.h"

int64_t OggPageSeek(const uint8_t* data, int64_t bytes) {
  if (bytes < 27) return 0;
  if (std::memcmp(data, "OggS", 4) == 0) {
    const int64_t headerBytes = 27 + data[26];
    if (bytes < headerBytes) return 0;
    int64_t bodyBytes = 0;
    for (int i = 0; i < data[26]; ++i) bodyBytes += data[27 + i];
    if (bytes < headerBytes + bodyBytes) return 0;
    if (OggPageChecksumHolds(data, static_cast<size_t>(headerBytes), data + headerBytes,
                             static_cast<size_t>(bodyBytes)))
      return headerBytes + bodyBytes;
  }
  // Not a page, or a damaged one: on to the next possible capture pattern.
  const void* next = std::memchr(data + 1, 'O', static_cast<size_t>(bytes - 1));
  // Never 0, as the scan starts at data + 1: of 100 bytes, an "O" at 40 gives -40, none -100.
  return -(next ? static_cast<const uint8_t*>(next) - data : bytes);
}
