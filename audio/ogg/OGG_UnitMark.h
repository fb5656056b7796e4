#pragma once
// Where an Ogg Vorbis splitter's reading of a FILE stands before the unit it gives next,
// for a cutter that goes on from there (see Audio_UnitMark.h): the reader's point and the
// splitter's counts of the link being read. Inside the packets read ahead past a hole, it is
// the point before the hole, with the units to read again from there: the hole and the
// packets of it already handed out.
#include <cstdint>
#include <optional>

#include "audio/ogg/OggReadPoint.h"

// What an Ogg splitter's reading of a FILE counts besides the reader's own state.
struct OggUnitWalk {
  int64_t SourceSamples = 0;  // samples of this link of the FILE read so far
  // Granule position of the link's first sample, once one is met (below zero when the first
  // page trims samples at the start).
  std::optional<int64_t> GranuleBase;
  bool LinkBegins = false;     // the next unit is the first of a chained file's next link
  bool SourceEnded = false;    // the end-of-stream packet was read
  bool CutAfterAhead = false;  // the file ended while reading ahead past a hole
};

struct OGG_UnitMark {
  OggReadPoint Read;
  OggUnitWalk Walk;  // the splitter's at Read
  int64_t Replay = 0;
  // The FILE it was made in, to tell the same one changed.
  int64_t FileBytes = 0;
  uint32_t FileSerial = 0;
};
