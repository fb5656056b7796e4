#include "audio/ogg/OggPageCount.h"

#include <cstddef>

#include "baselib/ByteOrder.h"

void OggPageCount::Resume(int64_t expectedPage, int64_t nextPacketNo, int64_t partialBytes, int partialFirstByte,
                          bool partialEnds) {
  packets_.clear();
  expected_ = expectedPage;
  nextPacketNo_ = nextPacketNo;
  begun_ = partialBytes > 0;
  partialBytes_ = begun_ ? partialBytes : 0;
  partialFirst_ = begun_ ? partialFirstByte : -1;
  partialEnds_ = begun_ && partialEnds;
}

void OggPageCount::Add(const uint8_t* header, const uint8_t* body) {
  packets_.clear();
  const bool continued = (header[5] & 1) != 0;
  const bool ends = (header[5] & 4) != 0;
  const auto granule = static_cast<int64_t>(ReadLE32(header + 6) | uint64_t{ReadLE32(header + 10)} << 32);
  const int64_t number = ReadLE32(header + 18);
  const int segments = header[26];
  const uint8_t* lacing = header + 27;
  bool holeHere = false;
  if (number != expected_) {
    begun_ = false;  // what the lost page would have ended is lost with it
    if (expected_ != -1) {
      packets_.push_back(OggCountedPacket{true, -1, false, -1, nextPacketNo_++});
      holeHere = true;
    }
  }
  int segment = 0;
  int64_t offset = 0;
  // The end of a packet whose beginning is not here.
  if (continued && !begun_) {
    while (segment < segments) {
      const int value = lacing[segment++];
      offset += value;
      if (value < 255) break;
    }
  }
  const int firstTaken = segment;
  int lastEnded = -1;
  for (; segment < segments; ++segment) {
    const int value = lacing[segment];
    if (!begun_) {
      begun_ = true;
      partialBytes_ = 0;
      partialFirst_ = value > 0 ? body[offset] : -1;
      partialEnds_ = false;
    }
    partialBytes_ += value;
    offset += value;
    if (value < 255) {
      begun_ = false;
      lastEnded = static_cast<int>(packets_.size());
      packets_.push_back(OggCountedPacket{false, partialFirst_, partialEnds_, -1, nextPacketNo_++});
    }
  }
  if (lastEnded >= 0) packets_[static_cast<size_t>(lastEnded)].GranulePos = granule;
  if (ends) {
    // The mark goes to the last segment held: this page's last one, else the begun packet's.
    // On a hole's marker it is lost, as in libogg.
    const bool tookSome = firstTaken < segments;
    if (begun_ && (tookSome || !holeHere)) {
      partialEnds_ = true;
    } else if (tookSome) {
      packets_.back().EndOfStream = true;
    }
  }
  expected_ = number + 1;
}
