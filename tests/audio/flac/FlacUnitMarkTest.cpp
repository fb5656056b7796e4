// Marks of where a FLAC splitter's reading of a FILE stands, for tracks cut apart: one
// splitter walks the FILE with ReadUnit alone and marks before every unit; a fresh splitter
// resumed from each mark reads on unit for unit as the walk did, and writes a track from
// there byte for byte as a splitter that walked there itself, with the same damage. The
// sources are made by hand: fixed and variable block sizes, a damaged frame (a damage unit
// and the sound frame behind it), a stream cut short, and one whose headers change the block
// size mid-way, after which no mark is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/flac/FLAC_Splitter.h"
#include "platform/FilePaths.h"
#include "tests/audio/UnitMarkSteps.h"
#include "tests/audio/flac/FlacSynth.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

class Cutter : public FLAC_Splitter {
public:
  Cutter()
      : Audio_Reader(Mode, BufferSize),
        Audio_Writer(Mode, BufferSize, Mode, BufferSize),
        Audio_Splitter(Mode, BufferSize, Mode, BufferSize),
        FLAC_Reader(Mode, BufferSize),
        FLAC_Writer(Mode, BufferSize, Mode, BufferSize),
        FLAC_Splitter(Mode, BufferSize, Mode, BufferSize) {}
  using Audio_Splitter::UnitStatus;
  using FLAC_Splitter::FinishTrack;
  using FLAC_Splitter::CutsTracksApart;
  using FLAC_Splitter::MarkUnits;
  using FLAC_Splitter::PrepareFile;
  using FLAC_Splitter::ReadUnit;
  using FLAC_Splitter::ResumeUnits;
  using FLAC_Splitter::StartTrack;
  using FLAC_Splitter::WriteUnit;

  bool Begin(const fs::path& source) { return unitmarks::Begin<Cutter>(*this, source); }

private:
  static constexpr FileIOMode Mode = FileIO_PosixBuffered;
};

std::unique_ptr<FLAC_Splitter> ResumedFrom(const Audio_UnitMark& mark, const fs::path& source) {
  return unitmarks::ResumedFrom<Cutter, FLAC_Splitter>(mark, source);
}

// Each unit ReadUnit gives up to the end: its samples and whether writing it tells damage.
std::vector<int64_t> WalkOn(FLAC_Splitter& s) {
  std::vector<int64_t> samples;
  int64_t n = 0;
  while ((s.*(&Cutter::ReadUnit))(n) == Cutter::UnitStatus::Unit) samples.push_back(n);
  return samples;
}

struct Track {
  std::vector<uint8_t> Bytes;
  std::vector<SplitStatus> Units;
};

Track WriteTrack(FLAC_Splitter& s, const fs::path& path, int units) {
  Track track;
  EXPECT_TRUE((s.*(&Cutter::StartTrack))(FromFsPath(path)));
  int64_t samples = 0;
  for (int k = 0; k < units && (s.*(&Cutter::ReadUnit))(samples) == Cutter::UnitStatus::Unit; ++k)
    track.Units.push_back((s.*(&Cutter::WriteUnit))());
  // A track in which no frame begins (the mark at the end) is told, not written.
  EXPECT_EQ((s.*(&Cutter::FinishTrack))(), track.Units.empty() ? SplitStatus::InputDamaged : SplitStatus::Ok);
  s.Audio_Writer::OutputFile->Close();
  track.Bytes = testsupport::ReadBytes(path);
  return track;
}

struct MarkCase {
  std::string Name;
  std::vector<uint8_t> Bytes;
  int NoMarkFrom = -1;  // marks before this unit and later ones are not given; -1: all are
};

std::vector<MarkCase> Cases() {
  std::vector<MarkCase> cases;
  cases.push_back({"fixed", flacsynth::FixedStream(40, 1152, 500)});
  cases.push_back({"variable", flacsynth::VariableStream(40, {1152, 576, 2304, 4096})});
  std::vector<uint8_t> damaged = flacsynth::FixedStream(40, 1152, 500);
  // Zeros over the middle frames: damage units, then the sound frame behind them.
  std::fill(damaged.begin() + static_cast<ptrdiff_t>(damaged.size() / 2),
            damaged.begin() + static_cast<ptrdiff_t>(damaged.size() / 2 + 20), 0);
  cases.push_back({"damaged", damaged});
  std::vector<uint8_t> cut = flacsynth::FixedStream(40, 1152, 500);
  cut.resize(cut.size() * 6 / 10);
  cases.push_back({"cut-short", cut});
  // STREAMINFO tells a fixed size; frames 20 and 21 are shorter, which makes the headers
  // after them count as a variable stream's.
  std::vector<flacsynth::Frame> frames;
  for (uint32_t i = 0; i < 40; ++i) {
    flacsynth::Frame f;
    f.Number = i;
    f.BlockSize = i == 20 || i == 21 ? 576 : 1152;
    f.SizeCode = f.BlockSize == 576 ? 2 : 3;
    f.Value = static_cast<int32_t>(i) - 20;
    frames.push_back(f);
  }
  const std::vector<uint8_t> info = flacsynth::StreamInfoBody(1152, 1152, 0, 0, 44100, 2, 16, 38 * 1152 + 2 * 576);
  cases.push_back({"turns variable", flacsynth::Stream({flacsynth::Block(true, 0, info)}, frames), 22});
  return cases;
}

TEST(FLACUnitMark, ASplitterResumedFromAMarkReadsAndWritesOnAsTheWalkDid) {
  TempDir dir;
  for (const MarkCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const fs::path source = dir / (c.Name + ".flac");
    testsupport::WriteBytes(source, c.Bytes);

    // One walk marks before every unit and once at its end; the marks outlive its reading.
    std::vector<int64_t> whole;
    std::vector<Audio_UnitMark> marks;
    Cutter walker;
    ASSERT_TRUE(walker.Begin(source));
    for (;;) {
      marks.push_back(walker.MarkUnits());
      int64_t samples = 0;
      if (walker.ReadUnit(samples) != Cutter::UnitStatus::Unit) break;
      whole.push_back(samples);
    }
    walker.Close();
    ASSERT_GT(whole.size(), 20u);
    bool toldDamage = false;

    for (size_t unit = 0; unit < marks.size(); ++unit) {
      SCOPED_TRACE("mark before unit " + std::to_string(unit));
      if (c.NoMarkFrom >= 0 && static_cast<int>(unit) >= c.NoMarkFrom) {
        EXPECT_FALSE(marks[unit]);
        continue;
      }
      ASSERT_TRUE(marks[unit]);
      const auto resumed = ResumedFrom(marks[unit], source);
      ASSERT_TRUE(resumed);
      EXPECT_EQ(WalkOn(*resumed), std::vector<int64_t>(whole.begin() + static_cast<ptrdiff_t>(unit), whole.end()));

      Cutter walked;
      ASSERT_TRUE(walked.Begin(source));
      int64_t samples = 0;
      for (size_t k = 0; k < unit; ++k) ASSERT_EQ(walked.ReadUnit(samples), Cutter::UnitStatus::Unit);
      const Track want = WriteTrack(walked, dir / "walked.flac", 5);
      const auto cutter = ResumedFrom(marks[unit], source);
      ASSERT_TRUE(cutter);
      const Track got = WriteTrack(*cutter, dir / "resumed.flac", 5);
      EXPECT_EQ(got.Units, want.Units);
      EXPECT_TRUE(got.Bytes == want.Bytes);
      toldDamage |= std::count(want.Units.begin(), want.Units.end(), SplitStatus::Damaged) > 0;
    }
    // The zeros, and the frame the cut ends in, are told where a track holds them.
    EXPECT_EQ(toldDamage, c.Name == "damaged" || c.Name == "cut-short");
  }
}

// A mark is taken up only by a splitter of its own FILE, and only a splitter a mark made
// resumes.
TEST(FLACUnitMark, AMarkOfAnotherFileIsRefused) {
  TempDir dir;
  const fs::path first = dir / "first.flac";
  const fs::path second = dir / "second.flac";
  testsupport::WriteBytes(first, flacsynth::FixedStream(30, 1152));
  testsupport::WriteBytes(second, flacsynth::FixedStream(31, 1152));
  unitmarks::ExpectMarksOfTheirOwnFileOnly<Cutter, FLAC_Splitter>(first, second);
}

}  // namespace
