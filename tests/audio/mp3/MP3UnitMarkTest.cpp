// Marks of where an MPEG audio splitter's frame walk stands, for tracks cut apart: one
// splitter walks a hand-made stream with ReadUnit alone and marks before every frame; the
// cutter each mark makes reads on frame for frame as the walk did, to the same end, and
// writes the track from there byte for byte as a splitter that walked there itself. The
// stream holds skipped bytes between two frames and ends inside a frame. A mark is taken up
// only on its own FILE.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/mp3/MP3_Splitter.h"
#include "platform/FilePaths.h"
#include "tests/audio/UnitMarkSteps.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using mp3test::Frames;
using mp3test::Join;
using mp3test::Mpeg1L3_128k_44100;
using testsupport::TempDir;

class Cutter : public MP3_Splitter {
public:
  Cutter()
      : Audio_Reader(Mode, BufferSize),
        Audio_Writer(Mode, BufferSize, Mode, BufferSize),
        Audio_Splitter(Mode, BufferSize, Mode, BufferSize),
        MP3_Reader(Mode, BufferSize),
        MP3_Writer(Mode, BufferSize, Mode, BufferSize),
        MP3_Splitter(Mode, BufferSize, Mode, BufferSize) {}
  using Audio_Splitter::UnitStatus;
  using MP3_Splitter::CutsTracksApart;
  using MP3_Splitter::FinishTrack;
  using MP3_Splitter::MarkUnits;
  using MP3_Splitter::PrepareFile;
  using MP3_Splitter::ReadUnit;
  using MP3_Splitter::ResumeUnits;
  using MP3_Splitter::StartTrack;
  using MP3_Splitter::WriteUnit;

  bool Begin(const fs::path& source) { return unitmarks::Begin<Cutter>(*this, source); }

private:
  static constexpr FileIOMode Mode = FileIO_PosixBuffered;
};

// The samples of every unit ReadUnit gives, and the status that ends the reading.
struct Walk {
  std::vector<int64_t> Samples;
  Cutter::UnitStatus End = Cutter::UnitStatus::Unit;
};

Walk WalkOn(MP3_Splitter& s) {
  Walk walk;
  int64_t samples = 0;
  while ((walk.End = (s.*(&Cutter::ReadUnit))(samples)) == Cutter::UnitStatus::Unit) walk.Samples.push_back(samples);
  return walk;
}

// A track of up to `units` units from where s stands, without tags: the output's bytes.
std::vector<uint8_t> WriteTrack(MP3_Splitter& s, const fs::path& path, int units) {
  s.TrackTags.WriteID3v1 = 0;
  s.TrackTags.WriteID3v2 = 0;
  EXPECT_TRUE((s.*(&Cutter::StartTrack))(FromFsPath(path)));
  int64_t samples = 0;
  for (int k = 0; k < units && (s.*(&Cutter::ReadUnit))(samples) == Cutter::UnitStatus::Unit; ++k)
    EXPECT_EQ((s.*(&Cutter::WriteUnit))(), SplitStatus::Ok) << k;
  EXPECT_EQ((s.*(&Cutter::FinishTrack))(), SplitStatus::Ok);
  s.Audio_Writer::OutputFile->Close();
  return testsupport::ReadBytes(path);
}

// `frames` frames with junk after the twelfth, ending inside the frame after them.
std::vector<uint8_t> Stream(int frames) {
  std::vector<uint8_t> cut = Frames(Mpeg1L3_128k_44100, 1, frames);
  cut.resize(cut.size() / 2);
  return Join({Frames(Mpeg1L3_128k_44100, 12), std::vector<uint8_t>(33, 0x55),
               Frames(Mpeg1L3_128k_44100, frames - 12, 12), cut});
}

TEST(MP3UnitMark, ACutterAMarkMadeReadsAndWritesOnAsTheWalkDid) {
  TempDir dir;
  const fs::path source = dir / "source.mp3";
  testsupport::WriteBytes(source, Stream(30));
  Cutter walker;
  ASSERT_TRUE(walker.Begin(source));
  std::vector<Audio_UnitMark> marks;
  Walk whole;
  int64_t samples = 0;
  for (;;) {
    marks.push_back(walker.MarkUnits());
    ASSERT_TRUE(marks.back());
    whole.End = walker.ReadUnit(samples);
    if (whole.End != Cutter::UnitStatus::Unit) break;
    whole.Samples.push_back(samples);
  }
  ASSERT_EQ(whole.Samples.size(), 30u);
  ASSERT_EQ(whole.End, Cutter::UnitStatus::Damaged);
  walker.Close();

  for (size_t unit = 0; unit < marks.size(); ++unit) {
    SCOPED_TRACE("mark before unit " + std::to_string(unit));
    const auto resumed = unitmarks::ResumedFrom<Cutter, MP3_Splitter>(marks[unit], source);
    ASSERT_TRUE(resumed);
    const Walk rest = WalkOn(*resumed);
    EXPECT_EQ(rest.Samples, std::vector<int64_t>(whole.Samples.begin() + static_cast<ptrdiff_t>(unit), whole.Samples.end()));
    EXPECT_EQ(rest.End, whole.End);
    if (unit == whole.Samples.size()) continue;  // no track starts at the end

    Cutter walked;
    ASSERT_TRUE(walked.Begin(source));
    for (size_t k = 0; k < unit; ++k) ASSERT_EQ(walked.ReadUnit(samples), Cutter::UnitStatus::Unit);
    const auto want = WriteTrack(walked, dir / "walked.mp3", 5);
    const auto cutter = unitmarks::ResumedFrom<Cutter, MP3_Splitter>(marks[unit], source);
    ASSERT_TRUE(cutter);
    EXPECT_TRUE(WriteTrack(*cutter, dir / "resumed.mp3", 5) == want);
  }
}

// A FILE of another size at the path is not read on from the mark.
TEST(MP3UnitMark, AMarkOfAnotherFileIsRefused) {
  TempDir dir;
  testsupport::WriteBytes(dir / "first.mp3", Stream(30));
  testsupport::WriteBytes(dir / "second.mp3", Stream(31));
  unitmarks::ExpectMarksOfTheirOwnFileOnly<Cutter, MP3_Splitter>(dir / "first.mp3", dir / "second.mp3");
}

}  // namespace
