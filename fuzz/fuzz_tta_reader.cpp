// Opens the input as a TTA file, scans and reports on it, decodes every frame, and splits
// it along a small sheet whose cut points come from the input's first bytes; every output
// must open again, scan without an error and decode to the length its header declares.
//
// CRCs stored as zero in the header, the seek table and the frames (as the seeds have
// them) are filled in first, so that changed bytes reach the sample decoder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/tta/TTA_Crc32.h"
#include "audio/tta/TTA_Decoder.h"
#include "audio/tta/TTA_Splitter.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/tags/LittleEndian.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzSheet.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"

namespace {

constexpr uint32_t MaxSplitSamples = 1u << 21;

const std::filesystem::path& WorkFolder() { return fuzzwork::Folder("tta"); }

void FillCrc(std::vector<uint8_t>& b, size_t from, size_t length) {
  if (from + length + 4 > b.size() || GetLE32(b.data() + from + length) != 0) return;
  PutLE(b.data() + from + length, TTALib::TTACrc32(b.data() + from, length), 4);
}

void FillZeroCrcs(std::vector<uint8_t>& b) {
  if (b.size() < 22 || b[0] != 'T' || b[1] != 'T' || b[2] != 'A' || b[3] != '1') return;
  FillCrc(b, 0, 18);
  const uint32_t rate = GetLE32(b.data() + 10);
  const uint64_t length = uint64_t{rate} * 256 / 245;
  if (length == 0) return;
  const uint64_t frames = (uint64_t{GetLE32(b.data() + 14)} + length - 1) / length;
  if (22 + 4 * (frames + 1) > b.size()) return;
  FillCrc(b, 22, 4 * frames);
  size_t at = 22 + 4 * (frames + 1);
  for (uint64_t i = 0; i < frames && at < b.size(); ++i) {
    const uint32_t size = GetLE32(b.data() + 22 + 4 * i);
    if (size < 4 || size > b.size() - at) break;
    FillCrc(b, at, size - 4);
    at += size;
  }
}

// An output opens, scans sound and decodes to what its header declares.
void CheckOutput(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return;
  TTA_Reader reader(FileIO_PosixBuffered, 4096);
  if (!reader.Open(FromFsPath(path)) || reader.Scan(false)) __builtin_trap();
  uint64_t samples = 0;
  const int32_t* values = nullptr;
  while (const uint32_t n = reader.DecodeFrame(values)) samples += n;
  if (samples != reader.DataLength || reader.Decoder->DamagedFrames() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  FillZeroCrcs(bytes);
  const std::filesystem::path input = WorkFolder() / "in.tta";
  if (!fuzzwork::WriteFile(input, bytes.data(), bytes.size())) return 0;

  TTA_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  const std::u16string path = FromFsPath(input);
  if (!splitter.Open(path)) return 0;
  TextLine report;
  splitter.PrintInfo(&report, true);
  const double duration = splitter.GetDuration();
  try {
    const int32_t* values = nullptr;
    while (splitter.DecodeFrame(values) != 0) {
    }
  } catch (const TTALib::TTAException&) {
    // A damaged stream without a sound seek table ends here.
  }
  const uint32_t samples = splitter.DataLength;
  splitter.Close();
  // A few bytes can declare hours of frames that play as silence; cutting those proves
  // nothing more and takes long.
  if (samples > MaxSplitSamples) return 0;

  CUE_Sheet sheet;
  fuzzwork::AddThreeTracks(sheet, path, duration, data, size);
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    return Audio_TrackRequest{FromFsPath(WorkFolder() / ("out" + std::to_string(overall) + ".tta")), tags};
  };
  splitter.Split(sheet, size > 2 && (data[2] & 1));
  for (int i = 0; i < 3; ++i) {
    const auto output = WorkFolder() / ("out" + std::to_string(i) + ".tta");
    CheckOutput(output);
    std::error_code ec;
    std::filesystem::remove(output, ec);
  }
  return 0;
}
