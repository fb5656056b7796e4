#pragma once
// What the FLAC splitter tests share: a sheet built in code, a split run that collects
// the reports, the source's decoded audio with its frame starts, and the checks of an
// output against flac, ffmpeg and metaflac.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "baselib/cue/CUE_Sheet.h"
#include "tests/audio/SplitSheet.h"

namespace flacsplit {

namespace fs = std::filesystem;

// A source decoded by flac, with the first sample of each of its frames.
struct Source {
  fs::path Path;
  std::vector<uint8_t> Pcm;      // samples from PcmStart on
  int64_t PcmStart = 0;
  std::vector<int64_t> FrameStarts;
  int64_t Total = 0;
  uint32_t Rate = 0;
  size_t SampleBytes = 0;  // bytes of one sample of all channels

  // Decodes from sample `from` on (all when 0).
  static Source Load(const fs::path& path, int64_t from = 0);
  // Several sources decoded and listed with one run of each tool.
  static std::vector<Source> LoadAll(const std::vector<fs::path>& paths);
  // The decoded audio of the frames whose first sample lies in [first, end); first must not
  // lie before PcmStart.
  std::vector<uint8_t> Frames(int64_t first, int64_t end) const;
  // Its length in CD frames, rounded up.
  int LengthInCdFrames() const;
};

using TrackSpec = splitsheet::TrackSpec;

class SplitRun {
public:
  explicit SplitRun(fs::path out) : Out(std::move(out)) { fs::create_directories(Out); }

  void AddFile(const fs::path& path, int lengthInCdFrames, const std::vector<TrackSpec>& tracks);
  // Splits the sheet into Out/NN.flac (NN the overall index), tags "Track NN" and "Artist".
  void Run(bool addGaps, bool writeComment = true);
  fs::path Output(int overall) const;
  // The stretch of track i of FILE f in samples at `rate`, as the split decides it; end -1:
  // to the end of the FILE.
  std::pair<int64_t, int64_t> Stretch(int f, int i, bool addGaps, uint32_t rate) const;
  // The status reported for a track; -1 when none was reported.
  int StatusOf(int overall) const;

  CUE_Sheet Sheet;
  std::vector<Audio_SplitReport> Reports;
  fs::path Out;
  std::u16string WebAddress;
};

struct OutputExpectation {
  bool SampleNumbered = false;
  bool HasComment = true;
  std::string Title;                // TITLE of the comment
  std::string WebAddress;           // inside the APPLICATION text and NOTES
  int64_t FirstFrameOffset = 32772;  // -1: anywhere after 32772
};

// flac -t, both decoders equal to pcm, and metaflac's STREAMINFO, seek table, APPLICATION
// and comment as the writer must have made them.
void ExpectOutput(const fs::path& output, const std::vector<uint8_t>& pcm, size_t sampleBytes,
                  const OutputExpectation& expectation);

// One output with what ExpectOutput checks it against.
struct OutputCheck {
  fs::path Output;
  std::vector<uint8_t> Pcm;
  size_t SampleBytes = 4;
  OutputExpectation Expectation;
};
// ExpectOutput for every output, with each tool started once for all of them; a failure
// names the output by its folder and name.
void ExpectOutputs(const std::vector<OutputCheck>& checks);

}  // namespace flacsplit
