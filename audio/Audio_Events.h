#pragma once
// The callbacks through which the audio layer talks to the application. An unset
// callback is never called.
#include <cstdint>
#include <functional>
#include <string>

#include "audio/Audio_SplitReport.h"

class ANY_Tags;
class CUE_File;
class CUE_Sheet;

// Progress of a file (bytes) or of a split over its FILE entries (counts).
using ProgressEvent = std::function<void(int64_t position, int64_t total)>;

// Asked before each track. True: write the track to the path that the handler stored in
// outputPath, with the tags it left in tags; false: skip it.
using TrackEvent = std::function<bool(const CUE_Sheet& sheet, const CUE_File& file, int overallIndex,
                                      int indexInFile, std::u16string& outputPath, ANY_Tags& tags)>;

// Asked between units and copy runs; true ends the split.
using StopRequest = std::function<bool()>;

// Told the outcome of every accepted track and of every FILE that could not be cut.
using SplitReportEvent = std::function<void(const Audio_SplitReport& report)>;
