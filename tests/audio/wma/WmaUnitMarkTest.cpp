// Marks of the WMA splitter's walk, on a tone that ffmpeg made, one with a damaged stretch,
// one cut short inside a packet, and a hand-made file whose last packet lasts to the play
// duration's end: a cutter that a mark made and that resumed from it gives the walk's
// packets from there to the end (their samples and their damage), and writes the track that
// starts there as a splitter that walked to it does. A mark of another file is refused, and
// a splitter no mark made does not resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/Audio_UnitMark.h"
#include "audio/wma/WMA_Splitter.h"
#include "baselib/cue/CUE_Sheet.h"
#include "platform/FilePaths.h"
#include "tests/audio/SourceDamage.h"
#include "tests/audio/mp3/Mp3SplitHarness.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/common/BuildTreeFixture.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

// The split loop's steps are protected: this class names them in public, and the tests call
// them through member pointers on any WMA splitter, the cutters marks make too.
struct Steps : WMA_Splitter {
  using WMA_Splitter::CutsTracksApart;
  using WMA_Splitter::FinishTrack;
  using WMA_Splitter::MarkUnits;
  using WMA_Splitter::PrepareFile;
  using WMA_Splitter::ReadUnit;
  using WMA_Splitter::ResumeUnits;
  using WMA_Splitter::StartTrack;
  using WMA_Splitter::UnitStatus;
  using WMA_Splitter::WriteUnit;
};

struct Unit {
  int64_t Samples = 0;
  bool Damaged = false;
  bool operator==(const Unit&) const = default;
};
void PrintTo(const Unit& u, std::ostream* out) { *out << u.Samples << (u.Damaged ? " damaged" : ""); }

std::unique_ptr<WMA_Splitter> NewSplitter() {
  auto made = WMA_Splitter::Create(FileIO_PosixBuffered, WMA_Splitter::BufferSize, FileIO_PosixBuffered,
                                   WMA_Splitter::BufferSize);
  return std::unique_ptr<WMA_Splitter>(dynamic_cast<WMA_Splitter*>(made.release()));
}

std::unique_ptr<WMA_Splitter> CutterOf(const Audio_UnitMark& mark) {
  auto made = mark.NewCutter();
  return std::unique_ptr<WMA_Splitter>(dynamic_cast<WMA_Splitter*>(made.release()));
}

bool OpenAndPrepare(WMA_Splitter& s, const fs::path& file) {
  return s.Open(FromFsPath(file)) && (s.*(&Steps::PrepareFile))() == SplitStatus::Ok;
}

bool Resume(WMA_Splitter& s) { return (s.*(&Steps::ResumeUnits))(); }

std::optional<Unit> NextUnit(WMA_Splitter& s) {
  Unit u;
  if ((s.*(&Steps::ReadUnit))(u.Samples) != Steps::UnitStatus::Unit) return std::nullopt;
  u.Damaged = s.PacketDamaged;
  return u;
}

// Writes every unit left to `out` as one track, with track 2's tags: the units written,
// nothing when a step failed.
std::optional<std::vector<Unit>> WriteRest(WMA_Splitter& s, const fs::path& out) {
  mp3test::TestTrackTags(1, s.TrackTags);
  if (!(s.*(&Steps::StartTrack))(FromFsPath(out))) return std::nullopt;
  std::vector<Unit> units;
  while (const auto unit = NextUnit(s)) {
    if ((s.*(&Steps::WriteUnit))() != SplitStatus::Ok) return std::nullopt;
    units.push_back(*unit);
  }
  const SplitStatus finished = (s.*(&Steps::FinishTrack))();
  if (!s.Output()->Close() || finished != SplitStatus::Ok) return std::nullopt;
  return units;
}

// Split takes the disc's performer from its sheet; one of no FILE sets only that.
void SetPerformer(WMA_Splitter& s, std::u16string_view performer) {
  CUE_Sheet sheet;
  sheet.Performer.SetValue(performer);
  s.Split(sheet, false);
}

// The 12 s tone, made once for the build tree.
fs::path Tone() {
  static const fs::path folder = testsupport::BuildTreeFixture(
      "wma-sources", "unit-marks", "MakeTone tone.wma 12 s: wmav2 64 kbit/s stereo 44100, packets of 1000 bytes",
      [](const fs::path& made) { return !MakeTone(made, "tone.wma", 12, "").empty(); });
  return folder.empty() ? fs::path() : folder / "tone.wma";
}

enum class Change { None, DamagedStretch, CutShort };

// The tone, changed: four packets zeroed at 40 % of its packets and the fifth noise, or the
// file ending in the middle of the packet at 60 %.
fs::path ChangedTone(const testsupport::TempDir& dir, Change change) {
  const fs::path tone = Tone();
  if (tone.empty() || change == Change::None) return tone;
  auto bytes = testsupport::ReadBytes(tone);
  const auto view = ViewAsf(bytes);
  if (!view || view->DataPackets < 10) return {};
  const size_t first = view->DataAt + 50;
  const size_t size = (view->DataSize - 50) / view->DataPackets;
  const size_t at = first + size * (view->DataPackets * (change == Change::CutShort ? 6 : 4) / 10);
  if (change == Change::CutShort) {
    bytes.resize(at + size / 2);
  } else {
    if (!sourcedamage::Zero(bytes, at, 4 * size) || at + 5 * size > bytes.size()) return {};
    for (size_t i = 0; i < size; ++i) bytes[at + 4 * size + i] = static_cast<uint8_t>(i * 151 + 7);
  }
  const fs::path changed = dir / "changed.wma";
  testsupport::WriteBytes(changed, bytes);
  return changed;
}

// 40 packets of 120 bytes 100 ms apart whose clock starts at 700 ms, each stating 50 ms:
// the last one lasts the 80 ms to the play duration's end, counted from the first packet,
// as no more than the longest packet (more than its bytes last at the stream's rate, and
// than its field). So its length depends on the first packet's start and on the longest
// packet, which the encoder's files leave to other rules.
fs::path LateHandMade(const testsupport::TempDir& dir) {
  SynthAsf o;
  o.Packets = 40;
  o.PacketSize = 120;
  o.FirstSend = 700;
  auto file = MakeAsf(o);
  const uint64_t play = 100 * (o.Packets - 1) + 80;
  PutLe(file.Bytes, file.FilePropertiesAt + 64, (play + o.Preroll) * 10000, 8);
  const fs::path path = dir / "late.wma";
  testsupport::WriteBytes(path, file.Bytes);
  return path;
}

struct MarkCase {
  const char* Name;
  fs::path (*Make)(const testsupport::TempDir&);
  bool MadeByFfmpeg;
  // What the source is there for: damaged packets, fewer whole packets than announced, the
  // samples of its last packet (0: any).
  bool Damaged;
  bool CutShort;
  int64_t LastSamples;
};
void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.Name; }

// The walk of a source by ReadUnit alone, a mark before every unit and one after the last.
struct Walk {
  std::vector<Unit> Units;
  std::vector<Audio_UnitMark> Marks;
};

Walk WalkOf(WMA_Splitter& walker) {
  Walk walk;
  for (;;) {
    walk.Marks.push_back((walker.*(&Steps::MarkUnits))());
    const auto unit = NextUnit(walker);
    if (!unit) break;
    walk.Units.push_back(*unit);
  }
  return walk;
}

class WmaUnitMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(WmaUnitMarks, ACutterResumedFromAnyMarkGoesOnAsTheWalkAndWritesTheSameTrack) {
  if (GetParam().MadeByFfmpeg) REQUIRE_WMA_TOOLS();
  testsupport::TempDir dir;
  const fs::path source = GetParam().Make(dir);
  ASSERT_FALSE(source.empty());
  auto walker = NewSplitter();
  SetPerformer(*walker, u"Disc Performer");
  ASSERT_TRUE(OpenAndPrepare(*walker, source));
  EXPECT_TRUE((walker.get()->*(&Steps::CutsTracksApart))());
  const uint64_t announced = walker->PacketCount;
  const Walk walk = WalkOf(*walker);
  ASSERT_GT(walk.Units.size(), 20u);
  // What each source is there for.
  const auto damaged = std::count_if(walk.Units.begin(), walk.Units.end(), [](const Unit& u) { return u.Damaged; });
  EXPECT_EQ(damaged > 0, GetParam().Damaged);
  EXPECT_EQ(walk.Units.size() < announced, GetParam().CutShort);
  if (GetParam().LastSamples > 0) {
    EXPECT_EQ(walk.Units.back().Samples, GetParam().LastSamples);
  }

  for (size_t at = 0; at < walk.Marks.size(); ++at) {
    SCOPED_TRACE("mark before unit " + std::to_string(at) + " of " + std::to_string(walk.Units.size()));
    ASSERT_TRUE(walk.Marks[at]);
    const std::vector<Unit> rest(walk.Units.begin() + static_cast<std::ptrdiff_t>(at), walk.Units.end());
    auto cutter = CutterOf(walk.Marks[at]);
    ASSERT_TRUE(cutter);
    ASSERT_TRUE(OpenAndPrepare(*cutter, source));
    ASSERT_TRUE(Resume(*cutter));
    if (rest.empty()) {
      EXPECT_FALSE(NextUnit(*cutter));
      continue;  // no track starts at the end
    }
    // The track from here, by the cutter and by a splitter that walked to it.
    EXPECT_EQ(WriteRest(*cutter, dir / "cut.wma"), rest);
    auto sequential = NewSplitter();
    SetPerformer(*sequential, u"Disc Performer");
    ASSERT_TRUE(OpenAndPrepare(*sequential, source));
    for (size_t k = 0; k < at; ++k) ASSERT_TRUE(NextUnit(*sequential));
    ASSERT_EQ(WriteRest(*sequential, dir / "sequential.wma"), rest);
    EXPECT_TRUE(WithoutFileIdentity(dir / "cut.wma") == WithoutFileIdentity(dir / "sequential.wma"));
  }
}

const MarkCase Cases[] = {
    {"Sound", [](const testsupport::TempDir& dir) { return ChangedTone(dir, Change::None); }, true, false, false, 0},
    {"DamagedStretch", [](const testsupport::TempDir& dir) { return ChangedTone(dir, Change::DamagedStretch); }, true,
     true, false, 0},
    {"CutShortInsideAPacket", [](const testsupport::TempDir& dir) { return ChangedTone(dir, Change::CutShort); }, true,
     false, true, 0},
    {"LastPacketToThePlayDuration", LateHandMade, false, false, false, 80 * 44100 / 1000},
};
INSTANTIATE_TEST_SUITE_P(Sources, WmaUnitMarks, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.Name); });

// Marks a splitter must not go on from: then it reads from the first packet.
TEST(WmaUnitMarkRefusals, AMarkOfAnotherFileOrNoMarkIsRefused) {
  REQUIRE_WMA_TOOLS();
  testsupport::TempDir dirs[2];
  const fs::path tone = Tone();
  const fs::path damaged = ChangedTone(dirs[0], Change::DamagedStretch);
  const fs::path cut = ChangedTone(dirs[1], Change::CutShort);
  ASSERT_FALSE(tone.empty() || damaged.empty() || cut.empty());
  auto walker = NewSplitter();
  ASSERT_TRUE(OpenAndPrepare(*walker, tone));
  // The first zeroed packet of the damaged tone.
  const size_t hit = walker->PacketCount * 4 / 10;
  const Walk whole = WalkOf(*walker);
  ASSERT_TRUE(OpenAndPrepare(*walker, cut));
  const Walk cutShort = WalkOf(*walker);

  struct Refusal {
    const char* Name;
    const Audio_UnitMark* Mark;  // null: a splitter no mark made
    fs::path ResumedOn;
  };
  const Refusal refusals[] = {
      {"no mark", nullptr, tone},
      {"a mark of the file cut short, on the whole file", &cutShort.Marks[3], tone},
      {"a mark before a packet that is not the one marked", &whole.Marks[hit], damaged},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.Name);
    auto cutter = r.Mark ? CutterOf(*r.Mark) : NewSplitter();
    ASSERT_TRUE(cutter);
    ASSERT_TRUE(OpenAndPrepare(*cutter, r.ResumedOn));
    EXPECT_FALSE(Resume(*cutter));
    EXPECT_EQ(NextUnit(*cutter), std::optional<Unit>(whole.Units[0]));
  }
}

}  // namespace
