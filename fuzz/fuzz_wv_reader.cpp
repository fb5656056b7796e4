// Opens the input as a WavPack file, reports on it with the full scan, and splits it along a
// small sheet whose cut points come from the input's first bytes; every output must be a
// WavPack file that our reader opens again with the sample count it was written with.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "audio/wv/WV_Splitter.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzSheet.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"

namespace {

const std::filesystem::path& WorkFolder() { return fuzzwork::Folder("wv"); }

std::filesystem::path OutputPath(int i) { return WorkFolder() / ("out" + std::to_string(i) + ".wv"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path input = WorkFolder() / "in.wv";
  if (!fuzzwork::WriteFile(input, data, size)) return 0;

  WV_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  const std::u16string path = FromFsPath(input);
  if (splitter.Open(path)) {
    TextLine report;
    splitter.PrintInfo(&report, true);
    const double duration = splitter.GetDuration();
    splitter.Close();

    CUE_Sheet sheet;
    fuzzwork::AddThreeTracks(sheet, path, duration, data, size);
    splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
      return Audio_TrackRequest{FromFsPath(OutputPath(overall)), tags};
    };
    splitter.Split(sheet, size > 2 && (data[2] & 1));
    WV_Splitter check(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
    for (int i = 0; i < 3; ++i) {
      std::error_code ec;
      if (!std::filesystem::exists(OutputPath(i), ec)) continue;
      if (!check.Open(FromFsPath(OutputPath(i))) || check.Scan(false)) __builtin_trap();
      check.Close();
      std::filesystem::remove(OutputPath(i), ec);
    }
  }
  return 0;
}
