#pragma once
// What the reader and splitter fuzz targets share: a folder of the process's own for the
// real files they need (readers open paths, splitters write tracks), memory-backed when the
// system has /dev/shm and removed at exit, and a small sheet whose cut points come from the
// input's first bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"

namespace fuzzwork {

inline const std::filesystem::path& Folder(const char* name) {
  static const std::filesystem::path folder = [name] {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto path = base / ("korvalin_fuzz_" + std::string(name) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(""), ignored);
    });
    return path;
  }();
  return folder;
}

// Writes the input into the folder under `file`; false when that fails.
inline bool WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
  return std::fclose(out) == 0 && written;
}

// One FILE of three tracks at 0 and at the CD frames the first two input bytes give.
inline void AddThreeTracks(CUE_Sheet& sheet, const std::u16string& path, double durationMs, const uint8_t* data,
                           size_t size) {
  CUE_File* file = sheet.AddFile(path, CUE_FT_Wave);
  file->Length.SetMs(durationMs);
  const int frames[3] = {0, size > 0 ? data[0] % 8 : 1, size > 1 ? data[1] % 16 : 3};
  for (int i = 0; i < 3; ++i) file->AddTrack(i + 1, CUE_TT_Audio)->AddIndex(1, frames[i]);
}

}  // namespace fuzzwork
