// Marks of where a Musepack splitter's reading of a FILE stands, for tracks cut apart: one
// splitter walks the FILE with ReadUnit alone and marks before chosen units; a fresh
// splitter resumed from each mark reads on unit for unit as the walk did, to the same end,
// and writes a track from there byte for byte as a splitter that walked there itself (its
// first frame rewritten from the decoder state the mark carries, a track shorter than a
// frame given the frame in hand), with the same damage text. The sources are made bit by bit
// (sound frames that step their scale factors from the frames before, high bands resting and
// coming back), sound, with a garbled frame, and cut short inside a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "audio/mpc/MPC_Splitter.h"
#include "audio/mpc/MPC_UnitMark.h"
#include "platform/FilePaths.h"
#include "tests/audio/UnitMarkSteps.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

class Cutter : public MPC_Splitter {
public:
  Cutter()
      : Audio_Reader(Mode, BufferSize),
        Audio_Writer(Mode, BufferSize, Mode, BufferSize),
        Audio_Splitter(Mode, BufferSize, Mode, BufferSize),
        MPC_Reader(Mode, BufferSize),
        MPC_Writer(Mode, BufferSize, Mode, BufferSize),
        MPC_Splitter(Mode, BufferSize, Mode, BufferSize) {}
  using Audio_Splitter::UnitStatus;
  using MPC_Splitter::DamageText;
  using MPC_Splitter::FinishTrack;
  using MPC_Splitter::CutsTracksApart;
  using MPC_Splitter::MarkUnits;
  using MPC_Splitter::PrepareFile;
  using MPC_Splitter::ReadUnit;
  using MPC_Splitter::ResumeUnits;
  using MPC_Splitter::StartTrack;
  using MPC_Splitter::WriteUnit;

  // Open and prepared, as a cutter begins.
  bool Begin(const fs::path& source) { return unitmarks::Begin<Cutter>(*this, source); }

private:
  static constexpr FileIOMode Mode = FileIO_PosixBuffered;
};

// The samples of every unit ReadUnit gives up to the end, and the counted frames read then.
struct Walk {
  std::vector<int64_t> Samples;
  int64_t FramesRead = 0;
};

std::unique_ptr<MPC_Splitter> ResumedFrom(const Audio_UnitMark& mark, const fs::path& source) {
  return unitmarks::ResumedFrom<Cutter, MPC_Splitter>(mark, source);
}

Walk WalkOn(MPC_Splitter& s) {
  Walk walk;
  int64_t samples = 0;
  while ((s.*(&Cutter::ReadUnit))(samples) == Cutter::UnitStatus::Unit) walk.Samples.push_back(samples);
  walk.FramesRead = s.FramesRead;
  return walk;
}

// A track of `units` units written from where s stands: the output's bytes, what
// FinishTrack said and the damage text it noted.
struct Track {
  std::vector<uint8_t> Bytes;
  SplitStatus Finished = SplitStatus::Ok;
  std::string Damage;
};

Track WriteTrack(MPC_Splitter& s, const fs::path& path, int units) {
  Track track;
  EXPECT_TRUE((s.*(&Cutter::StartTrack))(FromFsPath(path)));
  int64_t samples = 0;
  for (int k = 0; k < units && (s.*(&Cutter::ReadUnit))(samples) == Cutter::UnitStatus::Unit; ++k)
    EXPECT_EQ((s.*(&Cutter::WriteUnit))(), SplitStatus::Ok) << k;
  track.Damage = testsupport::U8((s.*(&Cutter::DamageText))());
  track.Finished = (s.*(&Cutter::FinishTrack))();
  s.Audio_Writer::OutputFile->Close();
  track.Bytes = testsupport::ReadBytes(path);
  return track;
}

struct MarkCase {
  std::string Name;
  mpcsynth::Stream Source;
  // The source's bytes are cut inside this frame; -1: whole.
  int CutInside = -1;
  // Units before which the walk marks; past the walk's units, they mark its end.
  std::vector<int> Marks;
};

mpcsynth::Stream SoundStream(int frames, uint32_t seed) {
  mpcsynth::Stream s;
  s.Frames = frames;
  s.Sound = true;
  s.RestFrames = 7;
  s.Seed = seed;
  return s;
}

std::vector<MarkCase> Cases() {
  std::vector<MarkCase> cases;
  // Gapless, its last frame completed by one after the end field.
  MarkCase sound{"sound", SoundStream(90, 71), -1, {0, 1, 8, 33, 61, 88, 89, 90}};
  sound.Source.LastSamples = 800;
  cases.push_back(sound);
  // Not gapless, fewer bands, no mid/side.
  MarkCase plain{"plain", SoundStream(70, 72), -1, {0, 5, 40, 68, 69}};
  plain.Source.Gapless = false;
  plain.Source.LastSamples = 1152;
  plain.Source.MaxBand = 20;
  plain.Source.MidSide = false;
  cases.push_back(plain);
  // A garbled frame: marks on it and on the frames after it, whose decoder state is not
  // wholly known until the bands are coded in full again.
  MarkCase damaged{"damaged", SoundStream(80, 73), -1, {0, 30, 40, 41, 42, 78}};
  damaged.Source.Garbled = 40;
  cases.push_back(damaged);
  // Cut short inside frame 50: the walk ends after 50 units, its stream broken off.
  cases.push_back({"cut-short", SoundStream(80, 74), 50, {0, 20, 48, 49, 50}});
  return cases;
}

std::vector<uint8_t> SourceBytes(const MarkCase& c) {
  const mpcsynth::Built built = mpcsynth::Make(c.Source);
  std::vector<uint8_t> bytes = built.Bytes;
  if (c.CutInside >= 0) {
    size_t bits = 8;  // the encoder version
    for (int k = 0; k < c.CutInside; ++k) bits += 20 + built.Frames[static_cast<size_t>(k)].size();
    EXPECT_GT(built.Frames[static_cast<size_t>(c.CutInside)].size(), 200u);
    bytes.resize(24 + (bits + 20 + 100) / 8);
  }
  return bytes;
}

// The test takes its marks up in an order of its own: a mark holds all a cutter needs,
// whatever was taken up before it.
TEST(MPCUnitMark, ASplitterResumedFromAMarkReadsAndWritesOnAsTheWalkDid) {
  TempDir dir;
  for (const MarkCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const fs::path source = dir / (c.Name + ".mpc");
    testsupport::WriteBytes(source, SourceBytes(c));

    // One walk marks before every chosen unit; its marks outlive its reading.
    Walk whole;
    std::vector<Audio_UnitMark> marks;
    Cutter walker;
    {
      ASSERT_TRUE(walker.Begin(source));
      size_t next = 0;
      int64_t samples = 0;
      for (int unit = 0;; ++unit) {
        for (; next < c.Marks.size() && c.Marks[next] <= unit; ++next) {
          marks.push_back(walker.MarkUnits());
          ASSERT_TRUE(marks.back());
        }
        if (walker.ReadUnit(samples) != Cutter::UnitStatus::Unit) break;
        whole.Samples.push_back(samples);
      }
      whole.FramesRead = walker.FramesRead;
      ASSERT_EQ(next, c.Marks.size());
      const int expected = c.CutInside >= 0 ? c.CutInside : c.Source.Frames;
      ASSERT_EQ(static_cast<int>(whole.Samples.size()), expected);
      walker.Close();
    }

    std::vector<size_t> order(c.Marks.size());
    for (size_t m = 0; m < order.size(); ++m) order[m] = m;
    // The middle mark first, then the last, then the rest from the start.
    if (order.size() > 2) {
      std::swap(order[0], order[order.size() / 2]);
      std::swap(order[1], order.back());
    }
    for (const size_t m : order) {
      const int unit = c.Marks[m];
      SCOPED_TRACE("mark before unit " + std::to_string(unit));
      const auto resumed = ResumedFrom(marks[m], source);
      ASSERT_TRUE(resumed);
      const Walk rest = WalkOn(*resumed);
      const size_t from = std::min(whole.Samples.size(), static_cast<size_t>(unit));
      EXPECT_EQ(rest.Samples, std::vector<int64_t>(whole.Samples.begin() + static_cast<ptrdiff_t>(from), whole.Samples.end()));
      EXPECT_EQ(rest.FramesRead, whole.FramesRead);

      // A track of a dozen units from there, and one that holds no unit's start.
      for (int units : {12, 0}) {
        SCOPED_TRACE(std::to_string(units) + " units");
        Cutter walked;
        ASSERT_TRUE(walked.Begin(source));
        int64_t samples = 0;
        for (int k = 0; k < unit && walked.ReadUnit(samples) == Cutter::UnitStatus::Unit; ++k) {
        }
        const Track want = WriteTrack(walked, dir / "walked.mpc", units);
        const auto cutter = ResumedFrom(marks[m], source);
        ASSERT_TRUE(cutter);
        const Track got = WriteTrack(*cutter, dir / "resumed.mpc", units);
        EXPECT_EQ(got.Finished, want.Finished);
        EXPECT_EQ(got.Damage, want.Damage);
        // The garbled frame is told wherever a track holds it.
        if (c.Source.Garbled >= unit && c.Source.Garbled < unit + units) {
          EXPECT_EQ(got.Damage.rfind("1 frame (", 0), 0u) << got.Damage;
        }
        EXPECT_EQ(got.Bytes.size(), want.Bytes.size());
        EXPECT_TRUE(got.Bytes == want.Bytes);
      }
    }
  }
}

// A mark is taken up only by a splitter of its own FILE, only a splitter with a FILE open
// cuts tracks apart and marks, and only a splitter a mark made resumes.
TEST(MPCUnitMark, AMarkOfAnotherFileOrNoMarkIsRefused) {
  TempDir dir;
  const fs::path first = dir / "first.mpc";
  const fs::path second = dir / "second.mpc";
  testsupport::WriteBytes(first, mpcsynth::Make(SoundStream(40, 76)).Bytes);
  testsupport::WriteBytes(second, mpcsynth::Make(SoundStream(41, 77)).Bytes);
  unitmarks::ExpectMarksOfTheirOwnFileOnly<Cutter, MPC_Splitter>(first, second);
}

}  // namespace
