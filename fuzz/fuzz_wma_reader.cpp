// Opens the input as a WMA/ASF file, reports on it, and splits it along a small sheet whose
// cut points come from the input's first bytes. Every output must be an ASF file whose
// header ends at its data object and whose data object holds the packets it counts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/wma/WMA_Splitter.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzSheet.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"

namespace {

const std::filesystem::path& WorkFolder() { return fuzzwork::Folder("wma"); }

uint64_t ReadLE(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t{b[at + static_cast<size_t>(i)]} << (8 * i);
  return v;
}

void CheckOutput(const std::filesystem::path& path, int packetSize) {
  if (!std::filesystem::exists(path)) return;
  const std::vector<uint8_t> b = fuzzwork::ReadFile(path);
  if (b.size() < 30 + 104) __builtin_trap();
  const uint64_t header = ReadLE(b, 16, 8);
  if (header > b.size() - 50) __builtin_trap();
  const size_t data = static_cast<size_t>(header);
  const uint64_t dataSize = ReadLE(b, data + 16, 8), packets = ReadLE(b, data + 40, 8);
  if (dataSize != 50 + packets * static_cast<uint64_t>(packetSize) || dataSize > b.size() - data) __builtin_trap();
  if (ReadLE(b, 30 + 40, 8) != b.size()) __builtin_trap();  // the File Properties' file size
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path input = WorkFolder() / "in.wma";
  if (!fuzzwork::WriteFile(input, data, size)) return 0;

  WMA_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  const std::u16string path = FromFsPath(input);
  if (!splitter.Open(path)) return 0;
  TextLine report;
  splitter.PrintInfo(&report, true);
  splitter.GetTags();
  const double duration = splitter.GetDuration();
  const int packetSize = splitter.PacketSize;
  splitter.Close();

  CUE_Sheet sheet;
  fuzzwork::AddThreeTracks(sheet, path, duration, data, size);
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    Audio_TrackRequest request{FromFsPath(WorkFolder() / ("out" + std::to_string(overall) + ".wma")), tags};
    request.Tags.WriteWma = size > 3 && (data[3] & 1);
    return request;
  };
  splitter.Split(sheet, size > 2 && (data[2] & 1));
  for (int i = 0; i < 3; ++i) {
    const auto output = WorkFolder() / ("out" + std::to_string(i) + ".wma");
    CheckOutput(output, packetSize);
    std::error_code ec;
    std::filesystem::remove(output, ec);
  }
  return 0;
}
