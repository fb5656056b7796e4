#include "tests/audio/SplitSheet.h"

#include <algorithm>
#include <cmath>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Track.h"
#include "tests/common/TestSupport.h"

namespace splitsheet {

void AddFile(CUE_Sheet& sheet, const std::filesystem::path& path, int lengthInCdFrames,
             const std::vector<TrackSpec>& tracks) {
  CUE_File* file = sheet.AddFile(testsupport::U16(path.string()), CUE_FT_Wave);
  file->Length.SetFrames(lengthInCdFrames);
  int number = 0;
  for (int f = 0; f < sheet.FileCount() - 1; ++f) number += sheet.GetFile(f)->TrackCount();
  for (const TrackSpec& t : tracks) {
    CUE_Track* track = file->AddTrack(++number, CUE_TT_Audio);
    for (auto [index, frames] : t.Indexes) track->AddIndex(index, frames);
  }
}

std::pair<int64_t, int64_t> Stretch(const CUE_Sheet& sheet, int f, int i, bool addGaps, uint32_t rate) {
  const CUE_File* file = sheet.GetFile(f);
  const auto toSample = [rate](long double ms) {
    return static_cast<int64_t>(std::llround(static_cast<double>(rate) * static_cast<double>(ms) / 1000.0));
  };
  const int64_t first = toSample(std::max<long double>(0, file->GetTrackStart(i, addGaps)));
  const bool last = i + 1 == file->TrackCount();
  return {first, last ? -1 : toSample(file->GetTrackEnd(i))};
}

int StatusOf(const std::vector<Audio_SplitReport>& reports, int overall) {
  for (const auto& r : reports) {
    if (r.IsTrack() && r.OverallIndex == overall) return static_cast<int>(r.Status);
  }
  return -1;
}

}  // namespace splitsheet
