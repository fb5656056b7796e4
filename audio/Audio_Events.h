#pragma once
// The callbacks through which the audio layer talks to the application. An unset
// callback is never called.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "audio/Audio_SplitReport.h"
#include "audio/Audio_TrackRequest.h"

class CUE_File;
class CUE_Sheet;

// Progress of a file (bytes) or of a split over its FILE entries (counts).
using ProgressEvent = std::function<void(int64_t position, int64_t total)>;

// Asked before each track, with the tags of its source. The answer says where to write the
// track and with which tags; no answer skips it.
using TrackEvent = std::function<std::optional<Audio_TrackRequest>(
    const CUE_Sheet& sheet, const CUE_File& file, int overallIndex, int indexInFile, const ANY_Tags& sourceTags)>;

// Asked between units and copy runs; true ends the split.
using StopRequest = std::function<bool()>;

// Told the outcome of every accepted track and of every FILE that could not be cut.
using SplitReportEvent = std::function<void(const Audio_SplitReport& report)>;
