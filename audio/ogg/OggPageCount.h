#pragma once
// The packets of one logical stream as the stream layer (OggPacketStream) would hand them
// out, told from the pages' segment tables alone: each packet's number, first byte, granule
// position and end-of-stream mark, and a hole where a page is missing. A length walk needs
// no more, so the packets' bytes are never gathered.
//
// It keeps that layer's rules, for the two walks to count alike: a page out of sequence
// drops the packet begun before it and makes one hole (none before the first page); a page
// marked continued gives up its first packet's segments when no packet is begun; the page's
// granule position goes to the last packet that ends on it, and its end-of-stream mark to
// the packet of its last segment.
#include <array>
#include <cstdint>
#include <span>

struct OggCountedPacket {
  bool Hole = false;
  int FirstByte = -1;  // -1 for an empty packet or a hole
  bool EndOfStream = false;
  int64_t GranulePos = -1;
  int64_t PacketNo = -1;
  // Segments of its page after its own (a packet begun there included): what the
  // stream layer still holds once it has handed the packet out.
  int SegmentsLeft = 0;
};

class OggPageCount {
public:
  // Goes on where the stream layer stopped, once it holds no whole packet: the page it
  // expects next (-1 before any), the number of its next packet, and the packet it has begun
  // (partialBytes 0 when none), with its first byte and whether a page ended the stream in it.
  void Resume(int64_t expectedPage, int64_t nextPacketNo, int64_t partialBytes, int partialFirstByte, bool partialEnds);
  // Takes a page of this stream whose checksum, serial number and version were checked:
  // header is its 27 bytes and segment table, body its header[26] segments' bytes.
  // Packets() then lists what it ends, in order. segmentBytes, when given, holds the first
  // body byte of each segment, read in place of the body.
  void Add(const uint8_t* header, const uint8_t* body, const uint8_t* segmentBytes = nullptr);
  std::span<const OggCountedPacket> Packets() const { return {packets_.data(), count_}; }
  // Bytes of the packet begun and not ended, 0 when none.
  int64_t PartialBytes() const { return partial_.Begun ? partial_.Bytes : 0; }

private:
  // A page ends at most one packet a segment, after the hole before it.
  std::array<OggCountedPacket, 256> packets_{};
  size_t count_ = 0;
  // The packet begun and not ended yet.
  struct Partial {
    bool Begun = false;
    int64_t Bytes = 0;
    int First = -1;
    bool Ends = false;
  };
  int64_t expected_ = -1;
  int64_t nextPacketNo_ = 0;
  Partial partial_;
};
