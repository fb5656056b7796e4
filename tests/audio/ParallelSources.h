#pragma once
// The sources of the tests that cut a FILE's tracks on several threads, one per format made
// by the tools here, with a sheet of tracks over each, and a split of such a sheet with a
// number of threads that records what it asked, reported and told of its progress. The
// sources are made by ffmpeg (TTA, WAVE, FLAC, WMA), wavpack (WavPack), lame (MPEG audio),
// oggenc (Ogg Vorbis), bit by bit by the tests (Musepack) and JMAC (APE, split through our
// own codec library).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_Sheet.h"
#include "tests/audio/SourceDamage.h"
#include "tests/audio/SplitSheet.h"
#include "tests/common/TestSupport.h"

namespace parallelsplit {

namespace fs = std::filesystem;

struct SourceFormat {
  std::string Name;
  fs::path Source;
  // Track starts in CD frames (75 a second); the last one may lie past the audio.
  std::vector<int> Starts;
  // Zeros inside a unit of a track in the middle; null where the format tells no damage
  // (its sources are then only cut short).
  std::function<bool(sourcedamage::Bytes&)> Damage;
  // What of an output two splits must agree on; null: its bytes.
  splitsheet::OutputContent Content = nullptr;
  // The source and track starts of the case cut short inside the last track, cut at 60 %;
  // none: the format's own without the track past the audio, cut inside its last track.
  fs::path Album{};
  std::vector<int> AlbumStarts{};
};

// 30 s of the WMA tone in three tracks, the third from 17.1 s: cut at 60 %, the third
// track holds the cut. Empty when ffmpeg fails.
fs::path WmaAlbum();
extern const std::vector<int> WmaAlbumStarts;

// The formats whose tools are here; APE's with our codec library loaded.
std::vector<SourceFormat> Formats();

// A sheet of the format's tracks over its source, or over another file.
CUE_Sheet SheetOf(const SourceFormat& format, const fs::path& source = {});

// A split with `threads` threads, with the overall index of every OnTrack call in order,
// the tracks reported so far and every progress report.
struct SplitRun {
  splitsheet::SplitOutcome Outcome;
  std::vector<int> Asked;
  int Reported = 0;
  std::vector<std::pair<int64_t, int64_t>> Progress;
};
// When the split is asked to stop, by what it did so far (on the split's thread).
using StopWhen = std::function<bool(const SplitRun&)>;
StopWhen StopOnceAsked(size_t tracks);
StopWhen StopOnceReported(int tracks);

// asked: called with each track's overall index as OnTrack is asked for it.
SplitRun SplitWith(const CUE_Sheet& sheet, const fs::path& folder, int threads, const StopWhen& stop = {},
                   const std::function<void(int)>& asked = {});

std::vector<int> OverallOrder(const std::vector<Audio_SplitReport>& reports);

class ParallelSplit : public ::testing::Test {
protected:
  void TearDown() override { UnloadApeLibrary(); }
  testsupport::TempDir dir;
};

}  // namespace parallelsplit
