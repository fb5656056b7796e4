#pragma once
// What the tools we did not write say about Musepack files: mpcdec's decoded sample count,
// whether mpc2sv8 converts a file, ffmpeg's packet count per file (one run for many files)
// and mutagen's reading of the stream header and tags (one run for many files).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mpctest {

namespace fs = std::filesystem;

struct Decoded {
  int64_t Samples = -1;
  bool Clean = false;  // exit 0 and no error message
  std::string Output;
};
Decoded Mpcdec(const fs::path& file);
// The file's interleaved stereo samples as mpcdec decodes them (into a WAVE file beside
// it), and as ffmpeg does (raw 16-bit); empty when the tool fails.
std::vector<int16_t> MpcdecPcm(const fs::path& file);
std::vector<int16_t> FfmpegPcm(const fs::path& file);
// mpc2sv8 converts the file into folder.
bool Mpc2sv8Accepts(const fs::path& file, const fs::path& folder);
// Packets ffmpeg reads from each file, in order; -1 for a file it cannot read. With
// decode, ffmpeg also decodes them, and any message it prints goes into problems.
std::vector<int64_t> FfmpegPackets(const std::vector<fs::path>& files, bool decode, std::string* problems = nullptr);
// Per file: "version", "title_gain", "album_gain", "album_peak", "sample_rate", "ape.Title",
// "ape.Track", ..., "v1.title", "v1.track", ...; "error" when mutagen refuses it.
std::vector<std::map<std::string, std::string>> Mutagen(const std::vector<fs::path>& files);

}  // namespace mpctest

#define REQUIRE_MPC_TOOLS()                                                      \
  do {                                                                           \
    for (const char* tool : {"mpcdec", "mpc2sv8", "ffmpeg"}) {                   \
      if (!::testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing";    \
    }                                                                            \
  } while (0)
