// Our codec library's decoder and APE_Reader on mutated APE files: the decoder directly
// (every block, then seeks chosen by the input), the library's verification, and the reader
// through the loaded library (open, report with verification, tags, and a split along a
// small sheet, which decodes and encodes each track with our library).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "apecodec/ApeDecoder.h"
#include "apecodec/ApeVerify.h"
#include "audio/ape/APE_Splitter.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzSheet.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"
#include "platform/Unicode.h"

namespace {

// A header may announce many blocks that a few bytes hold (silence); beyond this the input
// is only opened, so a run stays short.
constexpr int64_t DecodeLimit = 1 << 21;

const std::filesystem::path& WorkFolder() { return fuzzwork::Folder("ape"); }

void Decode(const std::string& path, const uint8_t* data, size_t size) {
  int error = 0;
  const auto decoder = apecodec::ApeDecoder::Open(path, error);
  if (!decoder) return;
  const apecodec::ApeFileInfo& info = decoder->Info();
  if (info.TotalBlocks > DecodeLimit) return;
  std::vector<uint8_t> buffer(4096 * static_cast<size_t>(info.BlockAlign()));
  int64_t done = 0;
  for (;;) {
    int64_t got = 0;
    if (decoder->GetData(buffer.data(), 4096, got) != 0 || got == 0) break;
    if (got > 4096) __builtin_trap();
    done += got;
  }
  if (done > info.TotalBlocks) __builtin_trap();
  for (size_t i = 0; i + 4 <= size && i < 16; i += 4) {
    const uint32_t block = data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
    if (decoder->Seek(static_cast<int64_t>(block % (info.TotalBlocks + 1))) != 0) __builtin_trap();
    int64_t got = 0;
    decoder->GetData(buffer.data(), 4096, got);
  }
  apecodec::VerifyApeFile(path, nullptr, nullptr, nullptr, false);
}

void Read(const std::u16string& path, const uint8_t* data, size_t size) {
  APE_Splitter splitter(FileIO_PosixBuffered, APE_Splitter::BufferSize, FileIO_PosixBuffered,
                        APE_Splitter::BufferSize);
  if (!splitter.Open(path)) return;
  if (splitter.TotalBlocks > DecodeLimit) return;
  TextLine report;
  splitter.PrintInfo(&report, true);
  splitter.GetTags();
  const double duration = splitter.GetDuration();
  splitter.Close();
  CUE_Sheet sheet;
  fuzzwork::AddThreeTracks(sheet, path, duration, data, size);
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    return Audio_TrackRequest{FromFsPath(WorkFolder() / ("out" + std::to_string(overall) + ".ape")), tags};
  };
  splitter.Split(sheet, size > 2 && (data[2] & 1));
  // Tracks the encoder wrote are removed, so the next input starts from an empty folder.
  for (int i = 0; i < 3; ++i) {
    std::error_code ec;
    std::filesystem::remove(WorkFolder() / ("out" + std::to_string(i) + ".ape"), ec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded = LoadApeLibraryFrom(u"", FromUtf8(APECODEC_LIBRARY));
  if (!loaded) __builtin_trap();
  const std::filesystem::path input = WorkFolder() / "in.ape";
  if (!fuzzwork::WriteFile(input, data, size)) return 0;
  Decode(input.string(), data, size);
  Read(FromFsPath(input), data, size);
  return 0;
}
