// Feeds arbitrary bytes to the xmcd reader as a file and converts what it accepts.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/cue/XMCD2CUE.h"
#include "platform/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process, with the process id in the name, so that fuzzing processes running
  // side by side do not overwrite each other's input; each call rewrites the same file.
  static const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                  "/fuzz_xmcd_" + std::to_string(getpid()) + ".xmcd";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return 0;
  XMCD2CUE xmcd(FromUtf8(path));
  CUE_SheetParser sheet;
  if (xmcd.ToCue(&sheet, u"disc.wav")) {
    // A length outside 1..999999 counts as 0; a CD second has 75 frames, so 200 gives 15000.
    sheet.GetFile(0)->Length.SetFrames(xmcd.DiscLength > 0 && xmcd.DiscLength < 1000000 ? xmcd.DiscLength * 75 : 0);
    sheet.InvertGaps();
    sheet.ToText(0);
  }
  return 0;
}
