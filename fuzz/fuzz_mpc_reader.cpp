// Opens the input as a Musepack file, reports on it, and splits it along a small sheet whose
// cut points come from the input's first bytes. Every output (written without tags) must
// open again and scan clean: a header, the frames it counts, the end field and, where
// due, the completing frame, ending exactly at the file's end.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

#include "audio/mpc/MPC_Splitter.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzSheet.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"

namespace {

const std::filesystem::path& WorkFolder() { return fuzzwork::Folder("mpc"); }

void CheckOutput(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  MPC_Reader reader(FileIO_PosixBuffered, 4096);
  if (!reader.Open(FromFsPath(path)) || reader.Scan(false) || reader.HasApe || reader.HasID3v1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path input = WorkFolder() / "in.mpc";
  if (!fuzzwork::WriteFile(input, data, size)) return 0;

  MPC_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  const std::u16string path = FromFsPath(input);
  try {
    if (!splitter.Open(path)) return 0;
    TextLine report;
    splitter.PrintInfo(&report, true);
    if (splitter.SampleCount < 0 || splitter.GetDuration() < 0 || splitter.AudioStart > splitter.AudioEnd ||
        splitter.AudioEnd > static_cast<int64_t>(size)) {
      __builtin_trap();
    }
    const double duration = splitter.GetDuration();
    splitter.Close();

    CUE_Sheet sheet;
    fuzzwork::AddThreeTracks(sheet, path, duration, data, size);
    splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
      Audio_TrackRequest request{FromFsPath(WorkFolder() / ("out" + std::to_string(overall) + ".mpc")), tags};
      request.Tags.WriteID3v1 = 0;
      request.Tags.WriteApe = 0;
      return request;
    };
    splitter.Split(sheet, size > 2 && (data[2] & 1));
  } catch (const std::exception&) {
    // A tag the tag classes refuse (an unsynchronised ID3v2 tag) ends the work with its text.
  }
  for (int i = 0; i < 3; ++i) {
    const auto output = WorkFolder() / ("out" + std::to_string(i) + ".mpc");
    CheckOutput(output);
    std::error_code ec;
    std::filesystem::remove(output, ec);
  }
  return 0;
}
