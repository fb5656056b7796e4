#pragma once
// One damaged spot met while walking an Ogg stream's packets.
#include <cstdint>

struct OggSyncError {
  bool Critical = false;    // reading stopped there
  int64_t PageNumber = 0;   // of the page read last (of a file cut off in a page, that one)
  int64_t PacketNumber = 0; // of the packet read last
  int64_t Samples = 0;      // samples counted when it was met
};
