// Opens the input as a WAVE file, reports on it, and splits it along a small sheet whose
// cut points come from the input's first bytes; every output must be a well-formed WAVE.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/wave/WAVE_Splitter.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzSheet.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"

namespace {

const std::filesystem::path& WorkFolder() { return fuzzwork::Folder("wave"); }

uint32_t ReadLE32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// An output is a RIFF/WAVE file whose RIFF size is its length less 8.
void CheckOutput(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return;
  const std::vector<uint8_t> bytes = fuzzwork::ReadFile(path);
  if (bytes.size() < 12 || ReadLE32(bytes, 4) != bytes.size() - 8) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path input = WorkFolder() / "in.wav";
  if (!fuzzwork::WriteFile(input, data, size)) return 0;

  WAVE_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  const std::u16string path = FromFsPath(input);
  if (splitter.Open(path)) {
    TextLine report;
    splitter.PrintInfo(&report, true);
    const double duration = splitter.GetDuration();
    splitter.Close();

    CUE_Sheet sheet;
    fuzzwork::AddThreeTracks(sheet, path, duration, data, size);
    int written = 0;
    splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
      return Audio_TrackRequest{FromFsPath(WorkFolder() / ("out" + std::to_string(overall) + ".wav")), tags};
    };
    splitter.OnSplitReport = [&](const Audio_SplitReport& r) {
      written += r.Status == SplitStatus::Ok || r.Status == SplitStatus::Damaged;
    };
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
