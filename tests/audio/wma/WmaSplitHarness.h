#pragma once
// Running the WMA splitter in a test: a sheet built from FILE entries with their tracks'
// index lists, one output per accepted track, and the reader opened on a file.
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "audio/wma/WMA_Reader.h"
#include "baselib/tags/ANY_Tags.h"

namespace wmatest {

struct SheetFile {
  std::filesystem::path Path;
  // Per track: (index number, CD frames) pairs.
  std::vector<std::vector<std::pair<int, int>>> Tracks;
};

struct SplitResult {
  std::vector<std::filesystem::path> Outputs;  // by overall index; empty when not written
  std::vector<Audio_SplitReport> Reports;
};

// Title "Track NN", artist, album, year 2024, track number NN.
void TestTrackTags(int overallIndex, ANY_Tags& tags);

// Splits into folder/NN.wma after measuring every FILE as the detection does. tags (when
// given) fills each track's tags instead of TestTrackTags.
SplitResult SplitSheet(const std::vector<SheetFile>& files, const std::filesystem::path& folder, bool addGaps,
                       const std::function<void(int, ANY_Tags&)>& tags = {});

// The reader opened on a file, scanned when asked.
std::unique_ptr<WMA_Reader> OpenWma(const std::filesystem::path& file, bool scan = true);

}  // namespace wmatest
