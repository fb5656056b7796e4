// Opens the input as a FLAC file, scans it both ways, reports on it and splits it along a
// small sheet whose cut points come from the input's first bytes; every output must open
// again and scan without an error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/flac/FLAC_Reader.h"
#include "audio/flac/FLAC_Splitter.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzSheet.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"

namespace {

// The metadata blocks of an output end where its frames begin, or at its end.
void CheckBlocks(const std::vector<uint8_t>& bytes, bool framesFollow) {
  if (bytes.size() < 4 || bytes[0] != 'f' || bytes[1] != 'L' || bytes[2] != 'a' || bytes[3] != 'C') __builtin_trap();
  size_t at = 4;
  for (;;) {
    if (bytes.size() - at < 4) __builtin_trap();
    const size_t length = size_t{bytes[at + 1]} << 16 | size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    const bool last = bytes[at] & 0x80;
    at += 4;
    if (bytes.size() - at < length) __builtin_trap();
    at += length;
    if (last) break;
  }
  if (!framesFollow && at != bytes.size()) __builtin_trap();
}

// Every output has sound metadata; one with frames opens again and scans without an error.
void CheckOutput(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  const std::vector<uint8_t> bytes = fuzzwork::ReadFile(path);
  FLAC_Reader reader(FileIO_PosixBuffered, 4096);
  const bool opened = reader.Open(FromFsPath(path));
  CheckBlocks(bytes, opened);
  if (opened && reader.Scan(false)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = fuzzwork::Folder("flac_reader");
  const std::filesystem::path input = folder / "in.flac";
  if (!fuzzwork::WriteFile(input, data, size)) return 0;
  const std::u16string path = FromFsPath(input);

  FLAC_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  try {
    if (!splitter.Open(path)) return 0;
  } catch (const std::exception&) {
    return 0;  // an ID3v2 feature the tag class refuses, as the application would show it
  }
  TextLine report;
  splitter.Scan(true);
  splitter.PrintInfo(&report, true);
  splitter.GetTags();
  const double duration = splitter.GetDuration();
  splitter.Close();

  CUE_Sheet sheet;
  fuzzwork::AddThreeTracks(sheet, path, duration, data, size);
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    Audio_TrackRequest request{FromFsPath(folder / ("out" + std::to_string(overall) + ".flac")), tags};
    request.Tags.WriteFlac = size > 2 ? data[2] & 1 : 1;
    return request;
  };
  try {
    splitter.Split(sheet, size > 3 && (data[3] & 1));
  } catch (const std::exception&) {
  }
  for (int i = 0; i < 3; ++i) {
    const auto output = folder / ("out" + std::to_string(i) + ".flac");
    CheckOutput(output);
    std::error_code ec;
    std::filesystem::remove(output, ec);
  }
  return 0;
}
