// Splits a cue sheet the way the window's Split! button does, with a first start's
// settings: the sheet opened and its files detected, then one split job (its private
// temporary names, renames, tags, playlist and new sheet) run step by step in this thread.
// Usage: korvalin_bench_split_job SHEET OUTPUT-FOLDER
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/tags/ANY_Tags.h"
#include "platform/HeapGrowth.h"
#include "platform/Unicode.h"
#include "sheetwork/sheet/DetectAudioFiles.h"
#include "sheetwork/sheet/OpenSheetFile.h"
#include "sheetwork/split/SplitJob.h"
#include "sheetwork/split/TrackNaming.h"

int main(int argc, char** argv) {
  KeepBuffersInHeap();  // as the program does
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SHEET OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  if (const char* folder = std::getenv("KORVALIN_BENCH_APE_FOLDER")) LoadApeLibraryFrom(FromUtf8(folder), u"");
  SplitChoices choices;
  choices.MaskText = std::u16string(DefaultMaskText);
  choices.Config.CodePage = 1252;
  choices.Config.NewCueEncoding = static_cast<TextEncoding>(choices.Config.Values.CueCoding + 1);

  const std::u16string sheetPath = FromUtf8(argv[1]);
  CUE_SheetParser sheet;
  ANY_Tags discTags;
  if (!OpenSheetFile(sheet, sheetPath, choices.Config.CodePage, TE_Detect, {}, {}).Loaded) {
    std::fprintf(stderr, "cannot open the sheet %s\n", argv[1]);
    return 1;
  }
  DetectAudioFiles(sheet, discTags, DetectOptions{});

  int tracks = 0;
  for (int f = 0; f < sheet.FileCount(); ++f) tracks += sheet.GetFile(f)->TrackCount();
  SplitJob job(sheet, sheetPath, std::vector<uint8_t>(static_cast<size_t>(tracks) + 1, 1), tracks, choices);
  std::filesystem::create_directories(argv[2]);
  if (!job.Prepare(FromUtf8(argv[2]))) {
    std::fprintf(stderr, "the split refused to start\n");
    return 1;
  }
  job.Start();
  job.Work();
  job.End();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const int failed = job.Failures().Count();
  std::printf("tracks %zu failed %d maxrss_kb %ld\n", job.WrittenTracks().size(), failed, usage.ru_maxrss);
  return failed == 0 && !job.WrittenTracks().empty() ? 0 : 1;
}
