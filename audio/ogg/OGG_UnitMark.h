#pragma once
// Where an Ogg Vorbis splitter's reading of a FILE stands before the unit it gives next
// (see Audio_UnitMark.h): the reader's point and the splitter's counts of the link being
// read. Inside the packets read ahead past a hole, it is the point before the hole, with the
// units to read again from there: the hole and the packets of it already handed out.
#include <cstdint>
#include <optional>

#include "audio/Audio_UnitMark.h"
#include "audio/ogg/OggReadPoint.h"

class OGG_UnitMark final : public Audio_UnitMark {
public:
  OggReadPoint Read;
  int64_t Replay = 0;
  // The splitter's state at Read.
  int64_t SourceSamples = 0;
  std::optional<int64_t> GranuleBase;
  bool LinkBegins = false;
  bool SourceEnded = false;
  bool CutAfterAhead = false;
  // The FILE it was made in, to tell another FILE (or the same one changed) at the path.
  int64_t FileBytes = 0;
  uint32_t FileSerial = 0;
};
