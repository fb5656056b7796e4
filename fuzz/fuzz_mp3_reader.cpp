// Opens the input as an MPEG audio file, reports on it, and splits it along a small sheet
// whose cut points come from the input's first bytes. Every output (written without tags)
// must be a run of whole frames of one kind, its first frame a Xing frame or audio.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/mp3/MP3FrameHeader.h"
#include "audio/mp3/MP3_Splitter.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"

namespace {

const std::filesystem::path& WorkFolder() { return fuzzwork::Folder("mp3"); }

// The output is whole frames end to end, all of the first frame's version, layer and rate.
void CheckOutput(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = fuzzwork::ReadFile(path);
  size_t at = 0;
  MP3FrameInfo first;
  while (at < bytes.size()) {
    MP3FrameInfo frame;
    if (bytes.size() - at < 4 || !DecodeFrameHeader(FrameHeaderValue(bytes.data() + at), frame)) __builtin_trap();
    if (at == 0) first = frame;
    if (!frame.SameKind(first) || static_cast<size_t>(frame.FrameSize) > bytes.size() - at) __builtin_trap();
    at += static_cast<size_t>(frame.FrameSize);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path input = WorkFolder() / "in.mp3";
  if (!fuzzwork::WriteFile(input, data, size)) return 0;

  MP3_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  const std::u16string path = FromFsPath(input);
  try {
    if (!splitter.Open(path)) return 0;
    TextLine report;
    splitter.PrintInfo(&report, true);
    splitter.GetTags();
    if (splitter.FrameCount < 0 || splitter.FirstFramePosition < splitter.AudioStart ||
        splitter.AudioEnd > static_cast<int64_t>(size)) {
      __builtin_trap();
    }
    const double duration = splitter.GetDuration();
    splitter.Close();

    CUE_Sheet sheet;
    CUE_File* file = sheet.AddFile(path, CUE_FT_Mp3);
    file->Length.SetMs(duration);
    const int frames[3] = {0, size > 0 ? data[0] % 4 : 1, size > 1 ? 4 + data[1] % 8 : 5};
    for (int i = 0; i < 3; ++i) file->AddTrack(i + 1, CUE_TT_Audio)->AddIndex(1, frames[i]);
    splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
      Audio_TrackRequest request{FromFsPath(WorkFolder() / ("out" + std::to_string(overall) + ".mp3")), tags};
      request.Tags.WriteID3v1 = 0;
      request.Tags.WriteID3v2 = 0;
      return request;
    };
    splitter.Split(sheet, size > 2 && (data[2] & 1));
  } catch (const std::exception&) {
    // A tag the tag classes refuse (an unsynchronised ID3v2 tag) ends the work with its text.
  }
  for (int i = 0; i < 3; ++i) {
    const auto output = WorkFolder() / ("out" + std::to_string(i) + ".mp3");
    CheckOutput(output);
    std::error_code ec;
    std::filesystem::remove(output, ec);
  }
  return 0;
}
