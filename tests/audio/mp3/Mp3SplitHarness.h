#pragma once
// Running the MP3 splitter (or any format's, by the first FILE's extension) in a test: a
// sheet built from FILE and index lists, one output per accepted track in a folder, the
// tags each track gets.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/ANY_Tags.h"

namespace mp3test {

struct SheetFile {
  std::filesystem::path Path;
  // Per track: (index number, CD frames) pairs.
  std::vector<std::vector<std::pair<int, int>>> Tracks;
};

struct SplitResult {
  std::vector<std::filesystem::path> Outputs;  // one per track, by overall index; empty when not written
  std::vector<Audio_SplitReport> Reports;
};

// The tags a test track gets: title "Track NN", artist, album, year, track number NN.
void TestTrackTags(int overallIndex, ANY_Tags& tags);

// Splits the sheet into folder/NN.<ext of the first FILE>. Each FILE's length is measured
// first, as the detection does. tags (when given) fills each track's tags instead of
// TestTrackTags.
SplitResult SplitSheet(const std::vector<SheetFile>& files, const std::filesystem::path& folder, bool addGaps,
                       const std::function<void(int, ANY_Tags&)>& tags = {}, FileIOMode mode = FileIO_PosixBuffered);

// The CD frame nearest to `seconds` whose sample position lies in the middle half of a
// frame of samplesPerFrame at rate, so that rounding never decides a frame's side.
int MidFrameCdFrame(double seconds, int rate, int samplesPerFrame);
// The sample where a cue time of CD frames begins, as the split rounds it.
int64_t CueSample(int cdFrames, int rate);

}  // namespace mp3test
