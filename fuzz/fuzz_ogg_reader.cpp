// Opens the input as an Ogg Vorbis file, scans it, reports on it and splits it along a
// small sheet whose cut points come from the input's first bytes; every output must open
// again, scan without an error and end each of its logical streams with one end-of-stream
// page. For an input of
// odd size the pages' checksums are made right first, so that changes inside pages reach
// the packet and header checks instead of being dropped as damage.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/ogg/OGG_Splitter.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLine.h"
#include "fuzz/FuzzSheet.h"
#include "fuzz/FuzzWorkFolder.h"
#include "platform/FilePaths.h"

namespace {

uint32_t PageCrc(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(bytes[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Walks whole pages from the start; calls page(offset, length) for each.
template <class F>
size_t WalkPages(const std::vector<uint8_t>& b, F page) {
  size_t at = 0;
  while (b.size() - at >= 27 && b[at] == 'O' && b[at + 1] == 'g' && b[at + 2] == 'g' && b[at + 3] == 'S') {
    const size_t segments = b[at + 26];
    if (b.size() - at < 27 + segments) break;
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += b[at + 27 + s];
    const size_t length = 27 + segments + body;
    if (b.size() - at < length) break;
    page(at, length);
    at += length;
  }
  return at;
}

void FixChecksums(std::vector<uint8_t>& b) {
  WalkPages(b, [&b](size_t at, size_t length) {
    for (int i = 0; i < 4; ++i) b[at + 22 + static_cast<size_t>(i)] = 0;
    const uint32_t crc = PageCrc(b.data() + at, length);
    for (int i = 0; i < 4; ++i) b[at + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  });
}

// An output is whole pages, one logical stream or several chained ones (a track across the
// links of a chained input), each ended by its last page and only by it, and our reader
// opens and scans it without an error.
void CheckOutput(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  const std::vector<uint8_t> bytes = fuzzwork::ReadFile(path);
  int begins = 0;
  int ends = 0;
  bool lastEnds = true;  // no stream is open before the first page
  bool order = true;
  const size_t covered = WalkPages(bytes, [&](size_t at, size_t) {
    const bool begin = (bytes[at + 5] & 2) != 0;
    if (begin != lastEnds) order = false;  // a stream begins exactly where one ended
    begins += begin;
    lastEnds = (bytes[at + 5] & 4) != 0;
    ends += lastEnds;
  });
  if (covered != bytes.size() || !order || ends < 1 || ends != begins || !lastEnds) __builtin_trap();
  OGG_Reader reader(FileIO_PosixBuffered, 4096);
  if (!reader.Open(FromFsPath(path)) || reader.Scan(false)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = fuzzwork::Folder("ogg_reader");
  const std::filesystem::path input = folder / "in.ogg";
  std::vector<uint8_t> bytes(data, data + size);
  if (size % 2 == 1) FixChecksums(bytes);
  if (!fuzzwork::WriteFile(input, bytes.data(), bytes.size())) return 0;
  const std::u16string path = FromFsPath(input);

  OGG_Splitter splitter(FileIO_PosixBuffered, 4096, FileIO_PosixBuffered, 4096);
  // Stretches of 1 KiB and two search threads, so that inputs of a few KiB take the threaded
  // page search in the opening scan and, with four tracks cut at once, in the split's walk.
  splitter.PageThreads = 2;
  splitter.PageStretchBytes = 1024;
  splitter.TrackThreads = 4;
  if (!splitter.Open(path)) return 0;
  TextLine report;
  splitter.PrintInfo(&report, true);
  splitter.GetTags();
  const double duration = splitter.GetDuration();
  splitter.Close();

  CUE_Sheet sheet;
  fuzzwork::AddThreeTracks(sheet, path, duration, data, size);
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    Audio_TrackRequest request{FromFsPath(folder / ("out" + std::to_string(overall) + ".ogg")), tags};
    if (size > 2 && (data[2] & 1)) request.Tags.Clear();
    return request;
  };
  splitter.Split(sheet, size > 3 && (data[3] & 1));
  for (int i = 0; i < 3; ++i) {
    const auto output = folder / ("out" + std::to_string(i) + ".ogg");
    CheckOutput(output);
    std::error_code ec;
    std::filesystem::remove(output, ec);
  }
  return 0;
}
