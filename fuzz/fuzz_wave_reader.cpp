// Opens the input as a WAVE file, reports on it, and splits it along a small sheet whose
// cut points come from the input's first bytes; every output must be a well-formed WAVE.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/wave/WAVE_Splitter.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "baselib/text/TextLine.h"
#include "platform/FilePaths.h"

namespace {

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    // Memory-backed when the system has it: every input is written and split.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto path = base / ("korvalin_fuzz_wave_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void RemoveWork() {
  std::error_code ec;
  std::filesystem::remove_all(WorkFolder(), ec);
}

uint32_t ReadLE32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// An output is a RIFF/WAVE file whose RIFF size is its length less 8.
void CheckOutput(const std::filesystem::path& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return;
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(in);
  if (bytes.size() < 12 || ReadLE32(bytes, 4) != bytes.size() - 8) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = std::atexit(RemoveWork) == 0;
  (void)registered;
  const std::filesystem::path input = WorkFolder() / "in.wav";
  std::FILE* out = std::fopen(input.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);

  WAVE_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  const std::u16string path = FromFsPath(input);
  if (splitter.Open(path)) {
    TextLine report;
    splitter.PrintInfo(&report, true);
    const double duration = splitter.GetDuration();
    splitter.Close();

    CUE_Sheet sheet;
    CUE_File* file = sheet.AddFile(path, CUE_FT_Wave);
    file->Length.SetMs(duration);
    const int frames[3] = {0, size > 0 ? data[0] % 8 : 1, size > 1 ? data[1] % 16 : 3};
    for (int i = 0; i < 3; ++i) file->AddTrack(i + 1, CUE_TT_Audio)->AddIndex(1, frames[i]);
    int written = 0;
    splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, std::u16string& output, ANY_Tags&) {
      output = FromFsPath(WorkFolder() / ("out" + std::to_string(overall) + ".wav"));
      return true;
    };
    splitter.OnSplitReport = [&](const Audio_SplitReport& r) { written += r.Status == SplitStatus::Ok; };
    splitter.Split(sheet, size > 2 && (data[2] & 1));
    for (int i = 0; i < 3; ++i) {
      const auto output = WorkFolder() / ("out" + std::to_string(i) + ".wav");
      CheckOutput(output);
      std::error_code ec;
      std::filesystem::remove(output, ec);
    }
  }
  return 0;
}
