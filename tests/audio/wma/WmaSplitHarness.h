#pragma once
// Running the WMA splitter in a test (the common harness), and the reader opened on a file.
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "audio/wma/WMA_Reader.h"
#include "baselib/tags/ANY_Tags.h"
#include "tests/audio/mp3/Mp3SplitHarness.h"

namespace wmatest {

using mp3test::SheetFile;
using mp3test::SplitOutcome;

// Title "Track NN", artist, album, year 2024, track number NN, as every splitter test gives.
using mp3test::TestTrackTags;

// Splits into folder/NN.wma after measuring every FILE as the detection does. tags (when
// given) fills each track's tags instead of TestTrackTags.
using mp3test::SplitSheet;

// The reader opened on a file, scanned when asked.
std::unique_ptr<WMA_Reader> OpenWma(const std::filesystem::path& file, bool scan = true);

}  // namespace wmatest
