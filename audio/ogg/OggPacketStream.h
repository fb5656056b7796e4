#pragma once
// The packets of one logical Ogg stream, gathered from its pages in order as libogg's stream
// layer gathers them (ogg_stream_pagein, ogg_stream_packetout), rule for rule, so that every
// walk counts and cuts as before: a page out of sequence drops the packet begun before it
// and leaves one gap to report (none before the first page); a continued page gives up its
// first packet's segments when no packet is begun; the page's granule position goes to the
// last packet that ends on it, and its end-of-stream mark to its last segment.
//
// A packet handed out views the layer's bytes, valid until the next page is taken in.
#include <cstdint>
#include <vector>

#include "audio/ogg/OggPacket.h"
#include "audio/ogg/OggPage.h"

class OggPacketStream {
public:
  enum class Out { None, Packet, Gap };

  // Empty, for the stream of that serial number; the first page taken in sets the sequence.
  void Reset(uint32_t serial);
  // Empty, for the same stream.
  void Reset() { Reset(serial_); }
  uint32_t Serial() const { return serial_; }
  // Takes in a page whose checksum held; false (nothing taken) for a page of another stream
  // or of a version not known.
  bool PageIn(const OggPage& page);
  // The next packet into `packet` (which keeps what it held otherwise), a gap, or none yet.
  Out PacketOut(OggPacket& packet);

  // The number of the page expected next in sequence, -1 before any.
  int64_t ExpectedPageNo() const { return expectedPage_; }
  void SetExpectedPageNo(int64_t page) { expectedPage_ = page; }
  // The number the next packet (or gap) gets.
  int64_t PacketNo() const { return packetNo_; }
  void SetPacketNo(int64_t packet) { packetNo_ = packet; }
  // Segments held and not handed out (a gap counts as one).
  long SegmentsLeft() const { return static_cast<long>(lacingFill_ - lacingReturned_); }
  // A whole packet or a gap is ready to be handed out.
  bool HoldsWhole() const { return lacingPacket_ > lacingReturned_; }
  // A gap is held, next or behind packets.
  bool HoldsGap() const;
  // The next segment due is a gap.
  bool GapNext() const { return SegmentsLeft() > 0 && (lacing_[lacingReturned_] & GapMark) != 0; }
  // Bytes held and not handed out; once no whole packet is held, those of the packet begun.
  int64_t PendingBytes() const { return static_cast<int64_t>(bodyFill_ - bodyReturned_); }
  // The first of them, -1 when none.
  int PendingFirstByte() const { return PendingBytes() > 0 ? body_[bodyReturned_] : -1; }
  // A page ended the stream inside the packet begun.
  bool PendingEnds() const;

private:
  static constexpr uint16_t FirstMark = 0x100;
  static constexpr uint16_t EndMark = 0x200;
  static constexpr uint16_t GapMark = 0x400;

  // Drops what was handed out, so that the page's segments and bytes go after what is held.
  void Compact();
  // Forgets the packet begun, and notes a gap unless no page came before.
  void BreakSequence();
  // The first segment the page adds: past the end of a packet whose beginning is not held.
  int FirstKept(const OggPage& page, long& skippedBytes) const;
  void AddSegments(const OggPage& page, int from, bool begins);

  uint32_t serial_ = 0;
  int64_t expectedPage_ = -1;
  int64_t packetNo_ = 0;
  std::vector<uint8_t> body_;
  size_t bodyFill_ = 0;
  size_t bodyReturned_ = 0;
  // One entry a segment: its lacing value with the marks above, and its granule position.
  std::vector<uint16_t> lacing_;
  std::vector<int64_t> granules_;
  size_t lacingFill_ = 0;
  size_t lacingPacket_ = 0;  // past the last segment that ends a packet
  size_t lacingReturned_ = 0;
};
