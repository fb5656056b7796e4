/*
 * Turns pages into packets through two growing buffers: PageIn appends a page's body bytes and
 * segment values, and PacketOut joins segments into a packet that views the body buffer. Over the
 * segments lacingReturned_ <= lacingPacket_ <= lacingFill_ holds, parting those handed out, those
 * of whole packets or gaps, and those of a packet begun. Marks sit above the low eight bits, so
 * sizes are masked with 0xFF.
 */
#include "audio/ogg/OggPacketStream.h"

#include <algorithm>
#include <cstring>

void OggPacketStream::Reset(uint32_t serial) {
  serial_ = serial;
  // No page number is negative, so the first page always goes through BreakSequence, which notes
  // no gap while this is -1.
  expectedPage_ = -1;
  packetNo_ = 0;
  bodyFill_ = bodyReturned_ = 0;
  lacingFill_ = lacingPacket_ = lacingReturned_ = 0;
}

bool OggPacketStream::HoldsGap() const {
  for (size_t i = lacingReturned_; i < lacingFill_; ++i)
    if ((lacing_[i] & GapMark) != 0) return true;
  return false;
}

bool OggPacketStream::PendingEnds() const {
  for (size_t i = lacingPacket_; i < lacingFill_; ++i)
    if ((lacing_[i] & EndMark) != 0) return true;
  return false;
}

void OggPacketStream::Compact() {
  if (bodyReturned_ > 0) {
    bodyFill_ -= bodyReturned_;
    if (bodyFill_ > 0) std::memmove(body_.data(), body_.data() + bodyReturned_, bodyFill_);
    bodyReturned_ = 0;
  }
  if (lacingReturned_ > 0) {
    const auto from = static_cast<std::ptrdiff_t>(lacingReturned_);
    const auto to = static_cast<std::ptrdiff_t>(lacingFill_);
    std::copy(lacing_.begin() + from, lacing_.begin() + to, lacing_.begin());
    std::copy(granules_.begin() + from, granules_.begin() + to, granules_.begin());
    lacingFill_ -= lacingReturned_;
    lacingPacket_ -= lacingReturned_;
    lacingReturned_ = 0;
  }
}

void OggPacketStream::BreakSequence() {
  for (size_t i = lacingPacket_; i < lacingFill_; ++i) bodyFill_ -= lacing_[i] & 0xFF;
  lacingFill_ = lacingPacket_;
  if (expectedPage_ != -1) {
    // Whole packets still held stay in front of the gap. Its entry has size 0, so it takes no body
    // bytes, and lacingPacket_ moves past it for PacketOut to reach it.
    lacing_[lacingFill_++] = GapMark;
    ++lacingPacket_;
  }
}

int OggPacketStream::FirstKept(const OggPage& page, long& skippedBytes) const {
  skippedBytes = 0;
  // A packet is begun when the last segment held is a full one (a gap's mark is not).
  const bool begun = lacingFill_ > 0 && (lacing_[lacingFill_ - 1] & 0xFF) == 255;
  if (!page.Continued() || begun) return 0;
  // With no packet begun, segments 255, 40, 100 give 2 and 295 skipped bytes; a page of 255s alone
  // is skipped whole.
  int segment = 0;
  while (segment < page.Segments()) {
    const int value = page.Lacing()[segment++];
    skippedBytes += value;
    if (value < 255) break;
  }
  return segment;
}

void OggPacketStream::AddSegments(const OggPage& page, int from, bool begins) {
  size_t lastEnded = SIZE_MAX;
  for (int segment = from; segment < page.Segments(); ++segment) {
    const uint16_t value = page.Lacing()[segment];
    lacing_[lacingFill_] = begins ? static_cast<uint16_t>(value | FirstMark) : value;
    granules_[lacingFill_] = -1;
    begins = false;
    ++lacingFill_;
    if (value < 255) {
      lastEnded = lacingFill_ - 1;
      lacingPacket_ = lacingFill_;
    }
  }
  // Segments 200, 255, 10, 255 put the granule position on the 10; the last 255 stays as a packet
  // begun.
  if (lastEnded != SIZE_MAX) granules_[lastEnded] = page.Granule();
}

bool OggPacketStream::PageIn(const OggPage& page) {
  // Done even for a page that is then refused, so packets handed out earlier do not outlast the
  // call.
  Compact();
  if (page.Serial() != serial_ || page.Version() != 0) return false;
  // The extra entry is for the gap, which BreakSequence adds without checking the size.
  const size_t room = lacingFill_ + static_cast<size_t>(page.Segments()) + 1;
  if (lacing_.size() < room) {
    lacing_.resize(std::max(room, lacing_.size() * 2));
    granules_.resize(lacing_.size());
  }
  if (page.Number() != expectedPage_) BreakSequence();
  long skipped = 0;
  const int first = FirstKept(page, skipped);
  const auto bytes = static_cast<size_t>(page.BodyBytes - skipped);
  if (bytes > 0) {
    if (body_.size() < bodyFill_ + bytes) body_.resize(std::max(bodyFill_ + bytes, body_.size() * 2));
    std::memcpy(body_.data() + bodyFill_, page.Body + skipped, bytes);
    bodyFill_ += bytes;
  }
  AddSegments(page, first, page.BeginsStream() && first == 0);
  if (page.EndsStream() && lacingFill_ > 0) lacing_[lacingFill_ - 1] |= EndMark;
  expectedPage_ = page.Number() + 1;
  return true;
}

OggPacketStream::Out OggPacketStream::PacketOut(OggPacket& packet) {
  size_t at = lacingReturned_;
  if (lacingPacket_ <= at) return Out::None;
  if ((lacing_[at] & GapMark) != 0) {
    // Told apart, for the codec to know that the packet before has no follower.
    ++lacingReturned_;
    ++packetNo_;
    return Out::Gap;
  }
  int size = lacing_[at] & 0xFF;
  long bytes = size;
  bool ends = (lacing_[at] & EndMark) != 0;
  const bool begins = (lacing_[at] & FirstMark) != 0;
  // Needs no bound: lacingPacket_ lies past the start, so a segment below 255 ends the packet.
  // Segments 255, 255, 10 make 520 bytes.
  while (size == 255) {
    const uint16_t value = lacing_[++at];
    size = value & 0xFF;
    ends |= (value & EndMark) != 0;
    bytes += size;
  }
  packet = OggPacket{body_.data() + bodyReturned_, bytes, begins, ends, granules_[at], packetNo_};
  bodyReturned_ += static_cast<size_t>(bytes);
  lacingReturned_ = at + 1;
  ++packetNo_;
  return Out::Packet;
}
