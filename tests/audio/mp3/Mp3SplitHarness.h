#pragma once
// The MP3 tests' split (any format's, by the first FILE's extension): the common harness
// with the tags every splitter test gives its tracks.
#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "baselib/files/CBinFile.h"
#include "baselib/tags/ANY_Tags.h"
#include "tests/audio/SplitSheet.h"

namespace mp3test {

using splitsheet::SheetFile;
using splitsheet::SplitOutcome;

// The tags a test track gets: title "Track NN", artist, album, year, track number NN.
void TestTrackTags(int overallIndex, ANY_Tags& tags);

// Splits the sheet into folder/NN.<ext of the first FILE>. Each FILE's length is measured
// first, as the detection does. tags (when given) fills each track's tags instead of
// TestTrackTags.
SplitOutcome SplitSheet(const std::vector<SheetFile>& files, const std::filesystem::path& folder, bool addGaps,
                        const std::function<void(int, ANY_Tags&)>& tags = {}, FileIOMode mode = FileIO_PosixBuffered);

// The CD frame nearest to `seconds` whose sample position lies in the middle half of a
// frame of samplesPerFrame at rate, so that rounding never decides a frame's side; on a
// decoded timeline that starts `lead` samples into the frames' decode.
int MidFrameCdFrame(double seconds, int rate, int samplesPerFrame, int64_t lead = 0);
// The sample where a cue time of CD frames begins, as the split rounds it.
int64_t CueSample(int cdFrames, int rate);

}  // namespace mp3test
