#pragma once
// One ASF data packet as the splitter sees it: where its send time and duration stand,
// and the presentation times of its payloads, which an output moves so that it begins at
// zero. Every field position is checked against the packet's size; nothing is decoded.
#include <cstddef>
#include <cstdint>
#include <optional>

struct WMA_PacketHead {
  size_t SendTimeAt = 0;    // byte of the 32-bit send time; the 16-bit duration follows it
  uint32_t SendTime = 0;    // milliseconds
  uint16_t Duration = 0;    // milliseconds, as the packet states it
  size_t PayloadsAt = 0;    // first byte after the parsing information
  size_t PayloadsEnd = 0;   // first byte of the padding (or the packet's end)
  bool Multiple = false;    // a payload count byte follows
  uint8_t PropertyFlags = 0;
};

// The parsing information at the start of a packet of `size` bytes. A packet whose first
// byte does not announce error-correction data begins with it. Nothing when a field would
// lie outside the packet.
std::optional<WMA_PacketHead> ParsePacketHead(const uint8_t* packet, size_t size);

// What a packet tells of its time. Presentation is the earliest presentation time
// (milliseconds, the preroll included) of the media objects that begin in the packet, or of
// any of its payloads when none begins there; nothing when no payload carries one. Sound
// is false when a payload runs past the packet or belongs to another stream than the one
// asked for: the packet is damaged.
struct WMA_PacketTimes {
  uint32_t SendTime = 0;
  uint16_t Duration = 0;
  std::optional<uint32_t> Presentation;
  bool Sound = true;
  bool operator==(const WMA_PacketTimes&) const = default;
};

// Nothing when the packet's parsing information cannot be read.
std::optional<WMA_PacketTimes> ReadPacketTimes(const uint8_t* packet, size_t size, unsigned stream);

// Subtracts shift milliseconds (a negative shift adds) from the packet's send time and from
// every payload's presentation time, none going below 0 or above 32 bits. False when the
// head or a payload could not be parsed; what was parsed before that is moved.
bool ShiftPacketTimes(uint8_t* packet, size_t size, int64_t shift);

// How a WMA stream of version 1 or 2 that keeps a bit reservoir cuts its audio: superframes
// of BlockAlign bytes, each starting with a byte whose low four bits count the frames of
// FrameSamples samples that a decoder gives for it (the last frame of the superframe before
// ends in it). A decoder starting at a superframe cannot give that first frame.
struct WMA_FrameCoding {
  int FrameSamples = 0;
  int BlockAlign = 0;
};
// From the stream's format tag, sample rate, block alignment and codec data; none for any
// other stream.
std::optional<WMA_FrameCoding> SuperframeCoding(uint16_t formatTag, uint32_t rate, uint16_t blockAlign,
                                                const uint8_t* extra, size_t extraBytes);
// The frames that a decoder gives for the superframes of the stream that begin in the
// packet; -1 when its payloads cannot be read.
int SuperframeFramesIn(const uint8_t* packet, size_t size, unsigned stream, const WMA_FrameCoding& coding);
