#pragma once
// What the TTA splitter tests share: a sheet built in code, a split run that collects the
// reports, sources decoded by ffmpeg, and ffmpeg's strict decoding of every output in one
// batch.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "baselib/cue/CUE_Sheet.h"
#include "tests/audio/SplitSheet.h"

namespace ttatest {

namespace fs = std::filesystem;

// A source's PCM as ffmpeg decodes it.
struct PcmSource {
  fs::path Path;
  std::vector<uint8_t> Pcm;
  size_t SampleBytes = 0;  // of one sample of all channels
  uint32_t Rate = 0;
  int64_t Total() const { return SampleBytes ? static_cast<int64_t>(Pcm.size() / SampleBytes) : 0; }
  // Samples [first, end) (end -1: to the end).
  std::vector<uint8_t> Slice(int64_t first, int64_t end) const;
  int LengthInCdFrames() const { return static_cast<int>((Total() * 75 + Rate - 1) / Rate); }
};

// Decodes every file with `ffmpeg -v error -xerror` into raw PCM, all of them in one ffmpeg
// run; a file ffmpeg refuses or complains about gives an empty result and its messages in
// errors (then every file is decoded again on its own, so that the messages name it).
std::vector<std::vector<uint8_t>> FfmpegDecodeAll(const std::vector<fs::path>& files, const std::string& rawFormat,
                                                  std::string& errors);
// The same with a raw format for each file.
std::vector<std::vector<uint8_t>> FfmpegDecodeAll(const std::vector<fs::path>& files,
                                                  const std::vector<std::string>& rawFormats, std::string& errors);

using TrackSpec = splitsheet::TrackSpec;

class TtaSplitRun {
public:
  explicit TtaSplitRun(fs::path out) : Out(std::move(out)) { fs::create_directories(Out); }

  void AddFile(const fs::path& path, int lengthInCdFrames, const std::vector<TrackSpec>& tracks);
  // Splits into Out/NN.tta with the tags "Track NN" and "Artist" in ID3v2 and ID3v1;
  // stopAfter >= 0 asks to stop once that many tracks were reported.
  void Run(bool addGaps, int stopAfter = -1);
  fs::path Output(int overall) const;
  // Track i of FILE f in samples at `rate`, as the split decides it; end -1: to the FILE's end.
  std::pair<int64_t, int64_t> Stretch(int f, int i, bool addGaps, uint32_t rate) const;
  // The status reported for a track; -1 when none was.
  int StatusOf(int overall) const;

  CUE_Sheet Sheet;
  std::vector<Audio_SplitReport> Reports;
  fs::path Out;
  int Threads = 0;  // tracks cut at once (Audio_Splitter::TrackThreads)
};

// Puts the hand-made tags below around the file's bytes; the ID3v2 tag's bytes.
std::vector<uint8_t> WrapInTags(const fs::path& file, const std::string& title, const std::string& artist);
// ID3v2.3 with a TIT2 frame, and an ID3v1.1 record, made by hand.
std::vector<uint8_t> HandMadeID3v2(const std::string& title);
std::vector<uint8_t> HandMadeID3v1(const std::string& title, const std::string& artist);

}  // namespace ttatest
