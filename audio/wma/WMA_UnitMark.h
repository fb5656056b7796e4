#pragma once
// Where a WMA splitter's walk of its FILE's packets stands, for a cutter that goes on from
// there (see Audio_UnitMark.h). Packets have one size, so the place is a packet count; what
// the walk built up on its way (the packets' times, the longest packet, the next packet's
// times read ahead) comes along, since a packet's duration depends on it.
#include <cstdint>
#include <optional>

#include "audio/wma/WMA_Packet.h"

// The reader's part.
struct WMA_PacketMark {
  // The FILE as the marking reader found it: a reader that finds another refuses the mark.
  int64_t FileSize = 0;
  int64_t DataStart = 0;
  uint64_t DataSize = 0;
  uint64_t PacketCount = 0;
  int PacketSize = 0;
  // The packets given so far, and whether the one after them was read ahead (its times).
  uint64_t PacketsRead = 0;
  int64_t Remaining = 0;
  bool Truncated = false;
  bool HasNext = false;
  std::optional<WMA_PacketTimes> NextTimes;
  // The times the last packet given left behind.
  double PacketStart = 0;
  double PacketDuration = 0;
  double PreviousDuration = 0;
  double LongestPacket = 0;
  double FirstStart = 0;
  bool PacketDamaged = false;
};

struct WMA_UnitMark {
  WMA_PacketMark Packets;
  double FileTime = 0;  // the splitter's milliseconds of the packets given
};
