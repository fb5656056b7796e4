// Splits a cue sheet's audio the way the application does (measure every FILE, then one
// splitter by the first FILE's extension cuts them all) and prints what it did.
// Usage: korvalin_bench_split SHEET OUTPUT-FOLDER [add-gaps]
// KORVALIN_BENCH_TRACK_THREADS sets how many tracks are cut at once (default: the cores).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/AudioSplitterFactory.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "platform/FilePaths.h"
#include "platform/HeapGrowth.h"
#include "platform/Unicode.h"

int main(int argc, char** argv) {
  KeepBuffersInHeap();  // as the program does
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SHEET OUTPUT-FOLDER [add-gaps]\n", argv[0]);
    return 2;
  }
  const bool addGaps = argc > 3 && std::string(argv[3]) == "add-gaps";
  CUE_SheetParser sheet;
  if (!sheet.Parse(FromUtf8(argv[1]), 0, TE_Detect) || sheet.FileCount() == 0) {
    std::fprintf(stderr, "cannot read the sheet %s\n", argv[1]);
    return 1;
  }
  // The APE codec library, from the folder bench/run.sh names (absolute, as the loader wants).
  if (const char* folder = std::getenv("KORVALIN_BENCH_APE_FOLDER")) LoadApeLibraryFrom(FromUtf8(folder), u"");
  const FileIOMode mode = FileIO_PosixBuffered;
  const auto measureStart = std::chrono::steady_clock::now();
  for (int f = 0; f < sheet.FileCount(); ++f) {
    CUE_File* file = sheet.GetFile(f);
    auto reader = CreateSplitter(file->Name.Path, mode, mode, nullptr);
    // As the detection measures a FILE: Open, a quick Scan, then its length.
    if (reader && reader->Open(file->Name.Path)) {
      reader->Scan(true);
      file->Length.SetMs(reader->GetDuration());
    }
  }
  const double measureWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - measureStart).count();
  const std::u16string first = sheet.GetFile(0)->Name.Path;
  auto splitter = CreateSplitter(first, mode, mode, nullptr);
  if (!splitter) {
    std::fprintf(stderr, "no splitter for %s\n", ToUtf8(first).c_str());
    return 1;
  }
  const std::filesystem::path out = argv[2];
  std::filesystem::create_directories(out);
  const std::u16string extension = SplitterExtension(first);
  splitter->OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    char name[32];
    std::snprintf(name, sizeof name, "%02d", overall + 1);
    return Audio_TrackRequest{FromFsPath(out / name) + extension, tags};
  };
  int written = 0;
  int failed = 0;
  splitter->OnSplitReport = [&](const Audio_SplitReport& report) {
    if (IsWritten(report.Status)) {
      ++written;
    } else {
      ++failed;
      std::fprintf(stderr, "track %d: status %d\n", report.OverallIndex + 1, static_cast<int>(report.Status));
    }
  };
  if (const char* threads = std::getenv("KORVALIN_BENCH_TRACK_THREADS")) splitter->TrackThreads = std::atoi(threads);
  const auto start = std::chrono::steady_clock::now();
  splitter->Split(sheet, addGaps);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  const double cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  // The CPU time includes measuring the FILEs first; the wall time is the split's alone.
  std::printf("tracks %d failed %d maxrss_kb %ld measure_wall_s %.3f split_wall_s %.3f cpu_s %.2f\n", written, failed,
              usage.ru_maxrss, measureWall, wall, cpu);
  return failed == 0 && written > 0 ? 0 : 1;
}
