#pragma once
// A one-FILE sheet of three tracks whose cut points come from the fuzz input's first bytes,
// for the targets that drive a splitter over the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"

namespace fuzzwork {

inline CUE_File* AddThreeTracks(CUE_Sheet& sheet, const std::u16string& path, double durationMs, const uint8_t* data,
                                size_t size) {
  CUE_File* file = sheet.AddFile(path, CUE_FT_Wave);
  file->Length.SetMs(durationMs);
  const int frames[3] = {0, size > 0 ? data[0] % 8 : 1, size > 1 ? data[1] % 16 : 3};
  for (int i = 0; i < 3; ++i) file->AddTrack(i + 1, CUE_TT_Audio)->AddIndex(1, frames[i]);
  return file;
}

}  // namespace fuzzwork
