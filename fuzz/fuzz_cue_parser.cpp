// Feeds arbitrary bytes to the cue-sheet parser as a file, then exercises what the
// program does with a parsed sheet: track queries, gap inversion and writing it back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "baselib/cue/CUE_SheetParser.h"
#include "platform/Unicode.h"

namespace {

std::string TempPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/fuzz_cue_" + std::to_string(getpid()) + ".cue";
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = TempPath();
  if (!WriteFile(path, data, size)) return 0;
  CUE_SheetParser sheet;
  sheet.Parse(FromUtf8(path), 1252, TE_Detect);
  for (int i = 0; i < sheet.GetTrackCount(); ++i) {
    sheet.GetTrackLength(i);
    sheet.GetTrackPregap(i);
  }
  for (int f = 0; f < sheet.FileCount(); ++f) {
    CUE_File* file = sheet.GetFile(f);
    file->Length.SetFrames(static_cast<int>(size) * 75);
    for (int t = 0; t < file->TrackCount(); ++t) {
      file->GetTrackStart(t, true);
      file->GetTrackEnd(t);
    }
  }
  CUE_SheetParser copy;
  copy = sheet;
  copy.InvertGaps();
  const std::u16string text = copy.ToText(0);
  // What we write must read back.
  const std::string utf8 = ToUtf8(text);
  if (WriteFile(path, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size())) {
    CUE_SheetParser again;
    again.Parse(FromUtf8(path), 1252, TE_Utf8);
    again.ToText(0);
  }
  return 0;
}
