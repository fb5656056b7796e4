// The four byte-file modes cut a WAVE file into the same bytes, one track at a time or
// several at once: the descriptor modes copy a track's data inside the kernel, run by run,
// or through a buffer when the kernel refuses; the stream modes through a buffer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/audio/KernelCopyProbe.h"
#include "tests/audio/wave/WaveTestSupport.h"
#include "tests/common/TestSupport.h"

using testsupport::KernelCopyProbe;
using testsupport::TempDir;
using namespace wavetest;

TEST(WaveCopyModes, KernelCopyAndBufferedCopyGiveTheSameTracks) {
  TempDir dir;
  // Two minutes of 16-bit stereo: tracks of several long kernel runs, with an odd length.
  std::vector<uint8_t> data(44100 * 4 * 120 + 4 * 7);
  uint32_t state = 12345;
  for (uint8_t& byte : data) byte = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  testsupport::WriteBytes(dir / "src.wav", MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16)}, {"data", data}}));
  testsupport::WriteText(dir / "sheet.cue", CueText(dir / "src.wav", {0, 75 * 47 + 13, 75 * 101 + 61}));

  enum class Kernel { Untouched, Counted, Refused };
  struct Way {
    FileIOMode Mode;
    Kernel Copy;
  };
  const Way ways[] = {{FileIO_PosixBuffered, Kernel::Counted}, {FileIO_Posix, Kernel::Counted},
                      {FileIO_PosixBuffered, Kernel::Refused}, {FileIO_Posix, Kernel::Refused},
                      {FileIO_StdioBuffered, Kernel::Untouched}, {FileIO_Stdio, Kernel::Untouched}};
  std::vector<std::vector<uint8_t>> reference;
  for (const Way& way : ways) {
    for (const int threads : {1, 3}) {
      const bool refused = way.Copy == Kernel::Refused;
      SCOPED_TRACE(std::to_string(way.Mode) + (refused ? " refused, " : ", ") + std::to_string(threads) + " thread(s)");
      splitsheet::SplitOptions options;
      options.Mode = way.Mode;
      options.MakeFolder = true;
      options.Threads = threads;
      const fs::path out =
          dir / ("out" + std::to_string(way.Mode) + (refused ? "r" : "") + "-" + std::to_string(threads));
      std::optional<KernelCopyProbe> probe;
      if (way.Copy != Kernel::Untouched) probe.emplace(refused);
      const SplitOutcome outcome = splitsheet::SplitSheetFile(dir / "sheet.cue", out, options);
      // Every run asks the kernel first; a refused one goes through the buffer.
      if (probe) {
        EXPECT_GE(probe->Calls(), 3);
      }
      ASSERT_EQ(outcome.Written.size(), 3u);
      std::vector<std::vector<uint8_t>> tracks;
      for (const fs::path& track : outcome.Written) tracks.push_back(testsupport::ReadBytes(track));
      if (reference.empty()) {
        reference = tracks;
        std::vector<uint8_t> joined;
        for (const fs::path& track : outcome.Written) {
          const std::vector<uint8_t> part = DataOf(track);
          joined.insert(joined.end(), part.begin(), part.end());
        }
        EXPECT_TRUE(joined == data);
      } else {
        for (size_t i = 0; i < tracks.size(); ++i) EXPECT_TRUE(tracks[i] == reference[i]) << "track " << i + 1;
      }
    }
  }
}
