#pragma once
// WavPack sources for the tests, made once per test executable with sox and wavpack, and
// the tools that check our outputs: wvunpack's summary, its verify run and raw decoding.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/Audio_Events.h"
#include "audio/Audio_SplitReport.h"
#include "tests/audio/SplitSheet.h"

namespace wvtest {

namespace fs = std::filesystem;

struct Source {
  std::string Name;      // also the file's stem
  std::string Sox;       // sox options of the PCM input
  std::string Wavpack;   // wavpack options
  uint32_t Rate = 44100;
  int Channels = 2;
  int Bytes = 2;         // per sample
  bool Lossless = true;
};

// Seconds of every source.
constexpr double SourceSeconds = 3.3;

// The table of sources every test uses.
const std::vector<Source>& Sources();
const Source& SourceNamed(const std::string& name);
// Encodes the named sources that are not made yet, in one run of the tools.
void MakeSources(const std::vector<std::string>& names);
// The encoded file of a source, made at the first call.
fs::path SourceFile(const std::string& name);

// `wvunpack -s` of several files in one run: per file, its "key: value" lines.
std::vector<std::map<std::string, std::string>> Summaries(const std::vector<fs::path>& files);
// True when `wvunpack -q -v` passes every file (one run).
bool VerifyAll(const std::vector<fs::path>& files, std::string* output);
// The raw samples of each file, decoded by wvunpack in one run.
std::vector<std::vector<uint8_t>> DecodeRaw(const std::vector<fs::path>& files, const fs::path& folder);

using splitsheet::SplitOutcome;
// Parses the sheet, measures each FILE as the reader gives it on opening, and splits it
// into folder out ("NN.wv" by overall index), tagging each track's title and artist.
SplitOutcome SplitSheet(const fs::path& cue, const fs::path& out, bool addGaps, StopRequest stop = {},
                        int threads = 0);

// The first sample of a track that starts at a CD frame.
int64_t FrameSample(uint32_t rate, int frames);

}  // namespace wvtest
