#pragma once
// Sheets built in code for the splitter tests of every format, and the answers a split
// gives about them: where a track lies in samples, and what was reported for it.
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "baselib/cue/CUE_Sheet.h"

namespace splitsheet {

struct TrackSpec {
  std::vector<std::pair<int, int>> Indexes;  // (index number, CD frames)
};

// Adds a FILE of the given length whose tracks number on from the sheet's last one.
void AddFile(CUE_Sheet& sheet, const std::filesystem::path& path, int lengthInCdFrames,
             const std::vector<TrackSpec>& tracks);
// Track i of FILE f in samples at `rate`, as the split decides it; end -1: to the FILE's end.
std::pair<int64_t, int64_t> Stretch(const CUE_Sheet& sheet, int f, int i, bool addGaps, uint32_t rate);
// The status reported for a track; -1 when none was.
int StatusOf(const std::vector<Audio_SplitReport>& reports, int overall);

}  // namespace splitsheet
