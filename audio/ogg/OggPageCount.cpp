#include "audio/ogg/OggPageCount.h"

#include <cstddef>
#include <cstdint>

#include "baselib/ByteOrder.h"

void OggPageCount::Resume(int64_t expectedPage, int64_t nextPacketNo, int64_t partialBytes, int partialFirstByte,
                          bool partialEnds) {
  count_ = 0;
  expected_ = expectedPage;
  nextPacketNo_ = nextPacketNo;
  partial_ = partialBytes > 0 ? Partial{true, partialBytes, partialFirstByte, partialEnds} : Partial{};
}

void OggPageCount::Add(const uint8_t* header, const uint8_t* body, const uint8_t* segmentBytes) {
  const bool continued = (header[5] & 1) != 0;
  const bool ends = (header[5] & 4) != 0;
  const auto granule = static_cast<int64_t>(ReadLE32(header + 6) | uint64_t{ReadLE32(header + 10)} << 32);
  const int64_t number = ReadLE32(header + 18);
  const int segments = header[26];
  const uint8_t* lacing = header + 27;
  // The walk keeps its state in locals: the packets written are not taken to alias them.
  OggCountedPacket* out = packets_.data();
  size_t count = 0;
  int64_t packetNo = nextPacketNo_;
  Partial p = partial_;
  bool holeHere = false;
  if (number != expected_) {
    p.Begun = false;  // what the lost page would have ended is lost with it
    if (expected_ != -1) {
      out[count++] = OggCountedPacket{true, -1, false, -1, packetNo++};
      holeHere = true;
    }
  }
  int segment = 0;
  int64_t offset = 0;
  // The end of a packet whose beginning is not here.
  if (continued && !p.Begun) {
    while (segment < segments) {
      const int value = lacing[segment++];
      offset += value;
      if (value < 255) break;
    }
  }
  const int firstTaken = segment;
  size_t lastEnded = SIZE_MAX;
  for (; segment < segments; ++segment) {
    const int value = lacing[segment];
    if (!p.Begun) p = Partial{true, 0, value > 0 ? (segmentBytes ? segmentBytes[segment] : body[offset]) : -1, false};
    p.Bytes += value;
    offset += value;
    if (value < 255) {
      p.Begun = false;
      lastEnded = count;
      out[count++] = OggCountedPacket{false, p.First, p.Ends, -1, packetNo++, segments - segment - 1};
    }
  }
  if (lastEnded != SIZE_MAX) out[lastEnded].GranulePos = granule;
  if (ends) {
    // The mark goes to the last segment held: this page's last one, else the begun packet's.
    // On a hole's marker it is lost, as in the stream layer.
    const bool tookSome = firstTaken < segments;
    if (p.Begun && (tookSome || !holeHere)) {
      p.Ends = true;
    } else if (tookSome) {
      out[count - 1].EndOfStream = true;
    }
  }
  count_ = count;
  nextPacketNo_ = packetNo;
  partial_ = p;
  expected_ = number + 1;
}
