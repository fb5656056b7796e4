/*
 * Unpacks a cue sheet body in one forward pass, checking the remaining length before each track
 * and its index points are read.
 */
#include "audio/flac/FLAC_CueSheet.h"

#include <cstring>

#include "baselib/ByteOrder.h"

bool FLAC_CueSheet::Parse(const uint8_t* body, size_t length) {
  // Clearing lets an object be reused; after a false return, Tracks holds just the tracks
  // completed before the failure.
  Tracks.clear();
  if (length < FixedSize) return false;
  std::memcpy(Catalog.data(), body, Catalog.size());
  LeadIn = ReadBE64(body + 128);
  Flags = body[136];
  std::memcpy(Reserved.data(), body + 137, Reserved.size());
  const int trackCount = body[395];
  size_t pos = FixedSize;
  for (int t = 0; t < trackCount; ++t) {
    // pos never passes length, so this unsigned subtraction cannot wrap.
    if (length - pos < FLAC_CueTrack::StreamSize) return false;
    const uint8_t* p = body + pos;
    FLAC_CueTrack track;
    track.Offset = ReadBE64(p);
    track.Number = p[8];
    std::memcpy(track.Isrc.data(), p + 9, track.Isrc.size());
    track.Flags = p[21];
    std::memcpy(track.Reserved.data(), p + 22, track.Reserved.size());
    const int indexCount = p[35];
    pos += FLAC_CueTrack::StreamSize;
    // Covers the whole index loop: 30 bytes left give 30 / 12 = 2, so a count of 3 fails.
    if ((length - pos) / FLAC_CueIndex::StreamSize < static_cast<size_t>(indexCount)) return false;
    for (int i = 0; i < indexCount; ++i) {
      const uint8_t* q = body + pos;
      FLAC_CueIndex index;
      index.Offset = ReadBE64(q);
      index.Number = q[8];
      std::memcpy(index.Reserved.data(), q + 9, index.Reserved.size());
      track.Indexes.push_back(index);
      pos += FLAC_CueIndex::StreamSize;
    }
    Tracks.push_back(std::move(track));
  }
  // Bytes after the last track are ignored.
  return true;
}
