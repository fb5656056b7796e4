// A track so short that no unit of its format begins in it (a few CD frames inside one FLAC
// frame, WMA packet or Musepack frame) has one outcome in every format that copies units: no
// file, a row that says where its audio is, and nothing doubled. The unit that holds its
// audio went to the track before, so the tracks around it, joined, are the source's units
// once each. In every gap mode, one thread and three.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/common/BuildTreeFixture.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using splitsheet::SheetFile;
using Tracks = std::vector<std::vector<std::pair<int, int>>>;

// What a format's outputs are made of, in order, as a tool or a plain reading tells it:
// two lists are equal when they hold the same units.
using UnitsOf = std::function<std::vector<std::string>(const fs::path&)>;

struct Format {
  std::string Name;
  fs::path Source;
  Tracks Sheet;  // track 2 lies inside one unit, in every gap mode
  UnitsOf Units;
};

// 14 s of two sweeps, as FLAC in frames of 4096 samples and as WMA in packets of 1000 bytes.
fs::path ToolSource(const std::string& extension) {
  static const fs::path folder = testsupport::BuildTreeFixture(
      "short-track-sources", "sweeps", "sox 14 s sweeps; flac --blocksize=4096; MakeTone 14 s", [](const fs::path& made) {
        const std::string wav = testsupport::ShellQuote((made / "pcm.wav").string());
        const auto run = testsupport::Run(
            "sox -R -n -r 44100 -c 2 -b 16 " + wav + " synth 14 sine 200-2000 sine 300-3000 gain -3 && " +
                "flac -s -f --no-padding --blocksize=4096 -o " +
                testsupport::ShellQuote((made / "source.flac").string()) + " " + wav,
            true);
        return run.exitCode == 0 && !wmatest::MakeTone(made, "source.wma", 14, "").empty();
      });
  return folder.empty() ? fs::path() : folder / ("source." + extension);
}

// A FLAC file as ffmpeg decodes it, in runs of one frame's samples (its outputs begin on
// frame starts).
std::vector<std::string> DecodedFrames(const fs::path& file) {
  static const testsupport::TempDir scratch;
  const fs::path raw = scratch / "decoded.raw";
  const auto run = testsupport::Run("ffmpeg -nostdin -v error -xerror -y -i " + testsupport::ShellQuote(file.string()) +
                                    " -f s16le " + testsupport::ShellQuote(raw.string()));
  if (run.exitCode != 0) return {};
  const std::vector<uint8_t> pcm = testsupport::ReadBytes(raw);
  constexpr size_t FrameBytes = 4096 * 4;
  std::vector<std::string> frames;
  for (size_t at = 0; at < pcm.size(); at += FrameBytes)
    frames.emplace_back(pcm.begin() + static_cast<std::ptrdiff_t>(at),
                        pcm.begin() + static_cast<std::ptrdiff_t>(std::min(pcm.size(), at + FrameBytes)));
  return frames;
}

// The WMA objects of the packets, by their data's hash.
std::vector<std::string> WmaObjects(const fs::path& file) {
  std::vector<std::string> hashes;
  for (const auto& p : wmatest::ProbeFile(file).Packets) hashes.push_back(p.Hash);
  return hashes;
}

// A Musepack file's frames after its first, whose bits a cut rewrites so that it decodes on
// its own: for the source, every frame; with each output's first frame counted by place.
std::vector<std::string> MpcFrames(const fs::path& file) {
  const mpcsynth::Listing listing = mpcsynth::List(testsupport::ReadBytes(file));
  return listing.Frames;
}

// The first CD frame c such that CD frames c to c + count lie inside one WMA packet, in the
// first packet at or after `fromMs` that is long enough; -1 when none is.
int InsidePacket(const fs::path& file, double fromMs, int count) {
  auto reader = wmatest::OpenWma(file);
  if (!reader->IsOpen || !reader->SeekData()) return -1;
  // The split's clock: the packets' durations added up from the FILE's start.
  double at = 0;
  while (reader->ReadPacket()) {
    const double end = at + reader->PacketDuration;
    const int first = static_cast<int>(std::ceil((at + 1) * 75 / 1000));
    if (at >= fromMs && (first + count) * 1000.0 / 75 + 1 < end) return first;
    at = end;
  }
  return -1;
}

std::vector<Format> Formats() {
  std::vector<Format> formats;
  if (testsupport::HaveTool("sox") && testsupport::HaveTool("flac") && testsupport::HaveTool("ffmpeg") &&
      testsupport::HaveTool("ffprobe")) {
    // Frame 30 holds samples 122880-126975, and CD frames 209 to 214 inside them: track 2
    // and the pregaps beside it lie there in every gap mode (inverted gaps move the
    // indexes by a pregap). Track 2 is 1 or 2 CD frames long, as the gap mode puts it.
    const fs::path flac = ToolSource("flac");
    if (!flac.empty())
      formats.push_back({"FLAC", flac, {{{1, 0}}, {{0, 209}, {1, 210}}, {{0, 211}, {1, 213}}}, DecodedFrames});
    const fs::path wma = ToolSource("wma");
    const int c = wma.empty() ? -1 : InsidePacket(wma, 2800, 6);
    if (c > 0) formats.push_back({"WMA", wma, {{{1, 0}}, {{0, c}, {1, c + 1}}, {{0, c + 2}, {1, c + 4}}}, WmaObjects});
  }
  {
    // Musepack SV7, which no tool here writes: sound frames made bit by bit. A frame is 1152
    // samples, less than two CD frames: CD frame 200 (samples 117600-118187) lies inside
    // frame 102 (117504-118655), and a pregap would make the track hold a frame's start.
    static const testsupport::TempDir folder;
    static const fs::path sv7 = [] {
      mpcsynth::Stream stream;
      stream.Frames = 540;
      stream.Sound = true;
      stream.Seed = 7;
      testsupport::WriteBytes(folder / "source.mpc", mpcsynth::Make(stream).Bytes);
      return folder / "source.mpc";
    }();
    formats.push_back({"Musepack", sv7, {{{1, 0}}, {{1, 200}}, {{0, 201}, {1, 201}}}, MpcFrames});
  }
  return formats;
}

void PrintTo(const Format& format, std::ostream* out) { *out << format.Name; }

class ShortTrackSplit : public ::testing::TestWithParam<Format> {};

TEST_P(ShortTrackSplit, ATrackInsideOneUnitIsToldNotWrittenAndNothingIsDoubled) {
  const Format& format = GetParam();
  ASSERT_FALSE(format.Source.empty());
  const std::vector<std::string> source = format.Units(format.Source);
  ASSERT_FALSE(source.empty());
  testsupport::TempDir dir;
  struct Mode {
    const char* Name;
    bool AddGaps, Invert;
  };
  for (const Mode mode : {Mode{"no-gaps", false, false}, Mode{"add-gaps", true, false}, Mode{"inverted", false, true}}) {
    for (const int threads : {1, 3}) {
      const std::string name = mode.Name + std::to_string(threads);
      SCOPED_TRACE(name);
      CUE_SheetParser sheet;
      splitsheet::AddFiles(sheet, {SheetFile{format.Source, format.Sheet}});
      if (mode.Invert) sheet.InvertGaps();
      splitsheet::SplitOptions options;
      options.AddGaps = mode.AddGaps;
      options.MakeFolder = true;
      options.Threads = threads;
      const fs::path out = dir / name;
      const splitsheet::SplitOutcome split = splitsheet::Split(sheet, out, options);

      EXPECT_EQ(splitsheet::StatusOf(split.Reports, 0), static_cast<int>(SplitStatus::Ok));
      EXPECT_EQ(splitsheet::StatusOf(split.Reports, 2), static_cast<int>(SplitStatus::Ok));
      EXPECT_EQ(splitsheet::StatusOf(split.Reports, 1), static_cast<int>(SplitStatus::InputDamaged));
      const auto row = std::find_if(split.Reports.begin(), split.Reports.end(),
                                    [](const Audio_SplitReport& r) { return r.OverallIndex == 1; });
      ASSERT_NE(row, split.Reports.end());
      // Where its audio is.
      EXPECT_NE(testsupport::U8(row->Detail).find("which the track before holds"), std::string::npos)
          << testsupport::U8(row->Detail);
      ASSERT_EQ(split.ByTrack.size(), 3u);
      EXPECT_TRUE(split.ByTrack[1].empty());
      ASSERT_FALSE(split.ByTrack[0].empty());
      ASSERT_FALSE(split.ByTrack[2].empty());
      // No file of no audio: the folder holds the two tracks and nothing else.
      EXPECT_EQ(splitsheet::FilesIn(out).size(), 2u);
      EXPECT_EQ(wmatest::DecodeErrors(split.Written), "");

      // Track 1 holds the unit of track 2's audio, and track 3 goes on from the next one.
      std::vector<std::string> joined = format.Units(split.ByTrack[0]);
      const std::vector<std::string> last = format.Units(split.ByTrack[2]);
      ASSERT_FALSE(joined.empty());
      ASSERT_FALSE(last.empty());
      if (format.Name == "Musepack") {
        // Each output's first frame is rewritten: it stands for the source's frame there.
        joined[0] = source[0];
        joined.push_back(source[joined.size()]);
        joined.insert(joined.end(), last.begin() + 1, last.end());
      } else {
        joined.insert(joined.end(), last.begin(), last.end());
      }
      EXPECT_EQ(joined.size(), source.size());
      EXPECT_TRUE(joined == source) << "the tracks joined are not the source's units once each";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ShortTrackSplit, ::testing::ValuesIn(Formats()),
                         [](const ::testing::TestParamInfo<Format>& info) { return info.param.Name; });

}  // namespace
