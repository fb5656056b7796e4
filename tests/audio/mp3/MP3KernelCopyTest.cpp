// Between descriptor files the MP3 splitter copies its frames in runs, inside the kernel:
// the tracks are the bytes the frame-by-frame copy of a stream file gives, also when the
// kernel refuses and the runs go through a buffer, and a stop between runs leaves no track.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/mp3/MP3_Splitter.h"
#include "tests/audio/KernelCopyProbe.h"
#include "tests/audio/mp3/Mp3SplitHarness.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/TestSupport.h"

using namespace mp3test;
using testsupport::KernelCopyProbe;
using testsupport::TempDir;

namespace {

constexpr int FrameBytes = 1044;  // Mpeg1L3_320k_44100
constexpr int JunkAt = 6000;      // frames before the damage in FILE a
constexpr int FramesA = 9000, FramesB = 3000;

// FILE a: ID3v2, 9000 frames (9.4 MB) with 700 bytes of damage after frame 6000, ID3v1.
// FILE b: 3000 frames, the last one cut short.
std::vector<SheetFile> Sources(const fs::path& dir) {
  const std::vector<uint8_t> junk(700, 0x55);
  const std::vector<uint8_t> a =
      Join({Id3v2Tag(3, "Source"), Frames(Mpeg1L3_320k_44100, JunkAt), junk,
            Frames(Mpeg1L3_320k_44100, FramesA - JunkAt, JunkAt), Id3v1Tag("Source")});
  std::vector<uint8_t> b = Frames(Mpeg1L3_320k_44100, FramesB, FramesA);
  b.resize(b.size() - FrameBytes / 2);
  testsupport::WriteBytes(dir / "a.mp3", a);
  testsupport::WriteBytes(dir / "b.mp3", b);
  // Track 2 (1:00 on, 7 MB of a and so more than one run, the damage inside) goes on into b
  // up to track 3's pregap; track 4 ends where b is cut off.
  return {{dir / "a.mp3", {{{1, 0}}, {{1, 60 * 75 + 11}}}},
          {dir / "b.mp3", {{{0, 20 * 75 + 3}, {1, 25 * 75 + 40}}, {{1, 50 * 75 + 17}}}}};
}

enum class Kernel { Untouched, Counted, Refused };

struct Way {
  const char* What;
  FileIOMode Mode;
  Kernel Copy;
};

TEST(MP3KernelCopy, RunsCopiedInTheKernelOrThroughABufferGiveTheFramesOfAFrameByFrameCopy) {
  TempDir dir;
  const std::vector<SheetFile> files = Sources(dir.path());
  // The stream mode copies frame by frame, as every mode did before runs.
  const Way ways[] = {{"frame by frame", FileIO_StdioBuffered, Kernel::Untouched},
                      {"kernel, windowed", FileIO_PosixBuffered, Kernel::Counted},
                      {"kernel", FileIO_Posix, Kernel::Counted},
                      {"refused, windowed", FileIO_PosixBuffered, Kernel::Refused},
                      {"refused", FileIO_Posix, Kernel::Refused}};
  for (const bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "add gaps" : "no gaps");
    std::optional<SplitOutcome> reference;
    fs::path referenceFolder;
    for (const Way& way : ways) {
      SCOPED_TRACE(way.What);
      const fs::path out = dir / (std::string(way.What) + (addGaps ? " gaps" : ""));
      fs::create_directories(out);
      std::optional<KernelCopyProbe> probe;
      if (way.Copy != Kernel::Untouched) probe.emplace(way.Copy == Kernel::Refused);
      const SplitOutcome outcome = SplitSheet(files, out, addGaps, {}, way.Mode);
      if (probe) {
        EXPECT_GE(probe->Calls(), 4) << "a run or more per track";
      }
      if (reference) {
        splitsheet::ExpectSameSplit(outcome, *reference, out, referenceFolder);
        continue;
      }
      reference = outcome;
      referenceFolder = out;
      ASSERT_EQ(outcome.ByTrack.size(), 4u);
      for (const fs::path& track : outcome.ByTrack) ASSERT_FALSE(track.empty());
      // The damage inside track 2 and the cut-off end of track 4 are told.
      EXPECT_EQ(splitsheet::StatusOf(outcome.Reports, 1), static_cast<int>(SplitStatus::Damaged));
      EXPECT_EQ(splitsheet::StatusOf(outcome.Reports, 3), static_cast<int>(SplitStatus::Damaged));
      EXPECT_GT(fs::file_size(outcome.ByTrack[1]), uintmax_t{7} << 20);
    }
  }
}

TEST(MP3KernelCopy, AStopBetweenRunsLeavesNothingOfTheTrack) {
  TempDir dir;
  const std::vector<SheetFile> files = Sources(dir.path());
  const int64_t sizeA = static_cast<int64_t>(fs::file_size(dir / "a.mp3"));
  for (const Kernel copy : {Kernel::Counted, Kernel::Refused}) {
    SCOPED_TRACE(copy == Kernel::Refused ? "refused" : "kernel");
    const fs::path out = dir / (copy == Kernel::Refused ? "refused" : "kernel");
    fs::create_directories(out);
    KernelCopyProbe probe(copy == Kernel::Refused);
    // Past track 2's first run of 4 MiB, which is in its output by then.
    bool stop = false;
    int callsAtStop = 0;
    splitsheet::SplitOptions options;
    options.Tags = TestTrackTags;
    options.Progress = [&](int64_t position, int64_t total) {
      if (!stop && total == sizeA && position > 2400000 + MP3_Splitter::CopyRunSize + 200000) {
        stop = true;
        callsAtStop = probe.Calls();
      }
    };
    options.Stop = [&] { return stop; };
    const SplitOutcome outcome = splitsheet::SplitFiles(files, out, options);
    EXPECT_TRUE(stop);
    EXPECT_GE(callsAtStop, 2) << "track 1 and the first run of track 2 were copied";
    EXPECT_EQ(splitsheet::FilesIn(out), std::vector<std::string>{"01.mp3"});
    EXPECT_EQ(splitsheet::StatusOf(outcome.Reports, 1), static_cast<int>(SplitStatus::Stopped));
  }
}

}  // namespace
