#include "audio/wma/WMA_Packet.h"

#include <algorithm>

#include "baselib/tags/LittleEndian.h"

namespace {

// Bytes of a field by its two-bit length type: none, byte, word, double word.
size_t FieldBytes(unsigned type) {
  static constexpr size_t Bytes[4] = {0, 1, 2, 4};
  return Bytes[type & 3];
}

uint32_t GetField(const uint8_t* at, size_t bytes) {
  // Fields are of the four sizes FieldBytes gives; every packet has several of them.
  switch (bytes) {
    case 0: return 0;
    case 1: return at[0];
    case 2: return GetLE16(at);
    case 4: return GetLE32(at);
    default: break;
  }
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= uint32_t{at[i]} << (8 * i);
  return value;
}

// Reads `bytes` bytes at pos when they lie before end.
bool Take(const uint8_t* packet, size_t end, size_t& pos, size_t bytes, uint32_t& value) {
  if (bytes > end || pos > end - bytes) return false;
  value = GetField(packet + pos, bytes);
  pos += bytes;
  return true;
}

void Shift(uint8_t* at, size_t bytes, int64_t shift) {
  if (bytes == 0) return;
  const int64_t top = bytes >= 4 ? int64_t{0xFFFFFFFF} : (int64_t{1} << (8 * bytes)) - 1;
  const int64_t moved = std::clamp<int64_t>(int64_t{GetField(at, bytes)} - shift, 0, top);
  PutLE(at, static_cast<uint64_t>(moved), bytes);
}

}  // namespace

std::optional<WMA_PacketHead> ParsePacketHead(const uint8_t* packet, size_t size) {
  if (packet == nullptr || size == 0) return std::nullopt;
  size_t pos = 0;
  if (packet[0] & 0x80) pos = 1 + (packet[0] & 0x0F);  // error-correction flags and data
  uint32_t lengthFlags = 0, propertyFlags = 0;
  if (!Take(packet, size, pos, 1, lengthFlags) || !Take(packet, size, pos, 1, propertyFlags)) return std::nullopt;
  uint32_t packetLength = 0, sequence = 0, padding = 0, sendTime = 0, duration = 0;
  const bool hasLength = ((lengthFlags >> 5) & 3) != 0;
  if (!Take(packet, size, pos, FieldBytes(lengthFlags >> 5), packetLength) ||
      !Take(packet, size, pos, FieldBytes(lengthFlags >> 1), sequence) ||
      !Take(packet, size, pos, FieldBytes(lengthFlags >> 3), padding)) {
    return std::nullopt;
  }
  WMA_PacketHead head;
  head.SendTimeAt = pos;
  if (!Take(packet, size, pos, 4, sendTime) || !Take(packet, size, pos, 2, duration)) return std::nullopt;
  head.SendTime = sendTime;
  head.Duration = static_cast<uint16_t>(duration);
  head.PayloadsAt = pos;
  head.Multiple = (lengthFlags & 1) != 0;
  head.PropertyFlags = static_cast<uint8_t>(propertyFlags);
  // The payloads end where the padding begins; a stated length shorter than the packet
  // moves that end forward.
  size_t end = hasLength && packetLength >= pos && packetLength < size ? packetLength : size;
  end = padding <= end - pos ? end - padding : pos;
  head.PayloadsEnd = end;
  return head;
}

namespace {

// Where one payload's times stand inside its packet.
struct PayloadTimes {
  uint8_t Stream = 0;        // stream number, the key-frame bit dropped
  uint32_t Offset = 0;       // offset into the media object, or a compressed payload's time
  size_t OffsetAt = 0;
  size_t OffsetBytes = 0;
  uint32_t Replicated = 0;   // length of the replicated data
  size_t ReplicatedAt = 0;
  size_t DataAt = 0;         // the payload's data
  size_t DataBytes = 0;
};

// Calls visit for every payload of the packet in order, once its head and replicated data
// are known to lie inside; false when a payload's fields or data would pass the payloads'
// end (what was visited before that stays visited).
template <class Visit>
bool WalkPayloads(const uint8_t* packet, const WMA_PacketHead& head, Visit&& visit) {
  const size_t end = head.PayloadsEnd;
  const uint8_t flags = head.PropertyFlags;
  const size_t replicatedBytes = FieldBytes(flags);
  const size_t offsetBytes = FieldBytes(flags >> 2);
  const size_t objectBytes = FieldBytes(flags >> 4);
  size_t pos = head.PayloadsAt;
  uint32_t count = 1, lengthType = 0;
  if (head.Multiple) {
    uint32_t payloadFlags = 0;
    if (!Take(packet, end, pos, 1, payloadFlags)) return false;
    count = payloadFlags & 0x3F;
    lengthType = payloadFlags >> 6;
  }
  for (uint32_t k = 0; k < count; ++k) {
    PayloadTimes p;
    uint32_t stream = 0, object = 0;
    if (!Take(packet, end, pos, 1, stream) || !Take(packet, end, pos, objectBytes, object)) return false;
    p.Stream = static_cast<uint8_t>(stream & 0x7F);
    p.OffsetAt = pos;
    p.OffsetBytes = offsetBytes;
    if (!Take(packet, end, pos, offsetBytes, p.Offset) || !Take(packet, end, pos, replicatedBytes, p.Replicated)) {
      return false;
    }
    if (p.Replicated > end - pos) return false;
    p.ReplicatedAt = pos;
    pos += p.Replicated;
    // A single payload runs to the padding. One whose length cannot be had is still
    // visited, with no data.
    uint32_t length = static_cast<uint32_t>(end - pos);
    size_t at = pos;
    const bool sized = !head.Multiple || (Take(packet, end, at, FieldBytes(lengthType), length) && length <= end - at);
    p.DataAt = at;
    p.DataBytes = sized ? length : 0;
    visit(p);
    if (!sized) return false;
    if (!head.Multiple) break;
    pos = at + length;
  }
  return true;
}

// The payload's presentation time in milliseconds: a compressed payload (replicated
// length 1) keeps it in the offset field, any other in the replicated data after the
// media object's size.
std::optional<uint32_t> PresentationTime(const uint8_t* packet, const PayloadTimes& p) {
  if (p.Replicated == 1) return p.Offset;
  if (p.Replicated >= 8) return GetField(packet + p.ReplicatedAt + 4, 4);
  return std::nullopt;
}

}  // namespace

std::optional<WMA_PacketTimes> ReadPacketTimes(const uint8_t* packet, size_t size, unsigned stream) {
  const std::optional<WMA_PacketHead> head = ParsePacketHead(packet, size);
  if (!head) return std::nullopt;
  WMA_PacketTimes times;
  times.SendTime = head->SendTime;
  times.Duration = head->Duration;
  std::optional<uint32_t> starting, any;
  bool foreign = false;
  const bool whole = WalkPayloads(packet, *head, [&](const PayloadTimes& p) {
    foreign = foreign || p.Stream != stream;
    const std::optional<uint32_t> t = PresentationTime(packet, p);
    if (!t) return;
    if (!any || *t < *any) any = t;
    // A compressed payload begins its objects; another begins one at offset 0.
    if ((p.Replicated == 1 || p.Offset == 0) && (!starting || *t < *starting)) starting = t;
  });
  times.Sound = whole && !foreign;
  times.Presentation = starting ? starting : any;
  return times;
}

bool ShiftPacketTimes(uint8_t* packet, size_t size, int64_t shift) {
  const std::optional<WMA_PacketHead> head = ParsePacketHead(packet, size);
  if (!head) return false;
  Shift(packet + head->SendTimeAt, 4, shift);
  return WalkPayloads(packet, *head, [&](const PayloadTimes& p) {
    if (p.Replicated == 1) {
      Shift(packet + p.OffsetAt, p.OffsetBytes, shift);
    } else if (p.Replicated >= 8) {
      Shift(packet + p.ReplicatedAt + 4, 4, shift);
    }
  });
}

std::optional<WMA_FrameCoding> SuperframeCoding(uint16_t formatTag, uint32_t rate, uint16_t blockAlign,
                                                const uint8_t* extra, size_t extraBytes) {
  // Versions 1 and 2 keep their coding flags in the codec data, at 2 and at 4.
  const size_t flagsAt = formatTag == 0x160 ? 2 : formatTag == 0x161 ? 4 : SIZE_MAX;
  if (flagsAt == SIZE_MAX || !extra || extraBytes < flagsAt + 2 || blockAlign == 0 || rate == 0) return std::nullopt;
  const uint32_t flags = GetField(extra + flagsAt, 2);
  if ((flags & 2) == 0) return std::nullopt;  // no bit reservoir
  WMA_FrameCoding coding;
  coding.BlockAlign = blockAlign;
  coding.FrameSamples = rate <= 16000 ? 512 : rate <= 22050 || (rate <= 32000 && formatTag == 0x160) ? 1024 : 2048;
  return coding;
}

int SuperframeFramesIn(const uint8_t* packet, size_t size, unsigned stream, const WMA_FrameCoding& coding) {
  const std::optional<WMA_PacketHead> head = ParsePacketHead(packet, size);
  if (!head || coding.BlockAlign <= 0) return -1;
  const size_t block = static_cast<size_t>(coding.BlockAlign);
  int frames = 0;
  // The frame count in the low four bits of each superframe's first byte, for the
  // superframes whose first byte lies in [at, at + bytes), the data of an object from its
  // byte `offset` on.
  const auto count = [&](size_t at, size_t bytes, size_t offset) {
    for (size_t k = (offset + block - 1) / block * block; k < offset + bytes; k += block)
      frames += packet[at + k - offset] & 0x0F;
  };
  const bool whole = WalkPayloads(packet, *head, [&](const PayloadTimes& p) {
    if (p.Stream != stream) return;
    if (p.Replicated != 1) return count(p.DataAt, p.DataBytes, p.Offset);
    // Compressed: whole objects, each after a byte of its size.
    for (size_t at = p.DataAt; at < p.DataAt + p.DataBytes;) {
      const size_t bytes = std::min<size_t>(packet[at], p.DataAt + p.DataBytes - at - 1);
      count(at + 1, bytes, 0);
      at += 1 + bytes;
    }
  });
  return whole ? frames : -1;
}
