// The Musepack splitter on streams made bit by bit, checked with mpcdec, mpc2sv8, ffmpeg and
// mutagen: every output, the last one included, decodes to the samples its header promises,
// converts to stream version 8, holds the frames its header counts, and carries the track's
// APE and ID3v1 tags; its frames are a bit-identical run of the source's, starting at the
// first frame at or after the cue time, and with add-gaps the runs cover the source. The
// frame that ends the source keeps the source's last-frame length and completing frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/audio/mp3/Mp3SplitHarness.h"
#include "tests/audio/mpc/MpcTools.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/common/MusepackSv8.h"
#include "tests/common/TestSupport.h"

using mpcsynth::Stream;
using testsupport::TempDir;

namespace {

constexpr int FrameSamples = 1152;
constexpr int Rate = 44100;

int FirstFrameAtOrAfter(int64_t sample) { return static_cast<int>((sample + FrameSamples - 1) / FrameSamples); }

// Four tracks over a stream of `frames` frames, cue times inside frames, pregaps before
// tracks 2 to 4. Per track: (index number, CD frames).
std::vector<std::vector<std::pair<int, int>>> FourTracks(int frames) {
  const double seconds = static_cast<double>(frames) * FrameSamples / Rate;
  std::vector<std::vector<std::pair<int, int>>> tracks = {{{1, 0}}};
  for (double share : {0.22, 0.5, 0.79}) {
    const int start = mp3test::MidFrameCdFrame(seconds * share, Rate, FrameSamples);
    const int gap = mp3test::MidFrameCdFrame(seconds * share - 0.4, Rate, FrameSamples);
    tracks.push_back({{0, gap}, {1, start}});
  }
  return tracks;
}

struct Expected {
  int First = 0;  // the source frame the output begins with
  int Count = 0;
};

// The frames a track gets: those that begin inside its stretch.
std::vector<Expected> Stretches(const std::vector<std::vector<std::pair<int, int>>>& tracks, bool addGaps, int frames) {
  std::vector<Expected> out;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const auto& t = tracks[i];
    const int startCd = addGaps || t.size() == 1 ? t.front().second : t.back().second;
    const int first = FirstFrameAtOrAfter(mp3test::CueSample(startCd, Rate));
    const int end = i + 1 < tracks.size() ? FirstFrameAtOrAfter(mp3test::CueSample(tracks[i + 1].front().second, Rate))
                                          : frames;
    out.push_back({first, end - first});
  }
  return out;
}

struct SplitCase {
  std::string Name;
  Stream Source;
  bool AddGaps;
};

std::vector<SplitCase> Cases() {
  std::vector<SplitCase> cases;
  for (bool marked : {false, true}) {
    for (int band : {20, 31}) {
      for (int last : {800, 500, 0}) {  // completing frame, none, not gapless
        if (!marked && last == 500 && band == 20) continue;
        if (marked && band == 20) continue;
        for (bool addGaps : {false, true}) {
          SplitCase c;
          c.Source.Frames = 200;
          c.Source.MaxBand = band;
          c.Source.Gapless = last != 0;
          c.Source.LastSamples = last != 0 ? last : FrameSamples;
          c.Source.Marked = marked;
          c.Source.TitleGain = -50;
          c.Source.TitlePeak = 12000;
          c.Source.AlbumGain = 150;
          c.Source.AlbumPeak = 23000;
          c.Source.MaxLevel = 30000;
          c.Source.EncoderVersion = 115;
          c.AddGaps = addGaps;
          char name[64];
          std::snprintf(name, sizeof name, "%s-b%d-%s%s", marked ? "marked" : "silent", band,
                        last == 0 ? "plain" : last == 800 ? "gapless800" : "gapless500", addGaps ? "-gaps" : "");
          c.Name = name;
          cases.push_back(c);
        }
      }
    }
  }
  return cases;
}

std::string TrackTitle(size_t i) {
  char title[32];
  std::snprintf(title, sizeof title, "Track %02zu", i + 1);
  return title;
}

TEST(MPCSplitter, OutputsDecodeAndAreRunsOfTheSourceFrames) {
  REQUIRE_MPC_TOOLS();
  TempDir dir;
  struct Output {
    const SplitCase* Case;
    size_t Track;
    std::filesystem::path Path;
  };
  std::vector<Output> outputs;
  std::vector<std::filesystem::path> sources;
  const std::vector<SplitCase> cases = Cases();
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const mpcsynth::Built source = mpcsynth::Make(c.Source);
    const auto folder = dir / c.Name;
    std::filesystem::create_directories(folder);
    const auto path = folder / "source.mpc";
    testsupport::WriteBytes(path, source.Bytes);
    sources.push_back(path);
    const auto tracks = FourTracks(c.Source.Frames);
    const auto result = mp3test::SplitSheet({{path, tracks}}, folder, c.AddGaps);
    ASSERT_EQ(result.ByTrack.size(), 4u);
    const auto stretches = Stretches(tracks, c.AddGaps, c.Source.Frames);

    std::vector<std::string> joined;
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      ASSERT_FALSE(result.ByTrack[i].empty());
      outputs.push_back({&c, i, result.ByTrack[i]});
      const auto bytes = testsupport::ReadBytes(result.ByTrack[i]);
      const mpcsynth::Listing out = mpcsynth::List(bytes);
      ASSERT_TRUE(out.Ok);
      const Expected want = stretches[i];
      ASSERT_EQ(out.HeaderFrames, want.Count);
      ASSERT_EQ(static_cast<int>(out.Frames.size()), want.Count);
      for (int k = 0; k < want.Count; ++k) {
        ASSERT_EQ(out.Frames[static_cast<size_t>(k)], source.Frames[static_cast<size_t>(want.First + k)]) << "frame " << k;
      }
      joined.insert(joined.end(), out.Frames.begin(), out.Frames.end());

      // The header: the source's, with the track's counts and no title gain or peak.
      EXPECT_EQ(out.Version, 7);
      EXPECT_EQ(out.MaxBand, c.Source.MaxBand);
      EXPECT_EQ(out.MidSide, c.Source.MidSide);
      EXPECT_EQ(out.Profile, c.Source.Profile);
      EXPECT_EQ(out.Gapless, c.Source.Gapless);
      EXPECT_EQ(out.EncoderVersion, c.Source.EncoderVersion);
      EXPECT_EQ(out.TitleGain, 0);
      EXPECT_EQ(out.TitlePeak, 0);
      EXPECT_EQ(out.AlbumGain, c.Source.AlbumGain);
      EXPECT_EQ(out.AlbumPeak, c.Source.AlbumPeak);
      EXPECT_EQ(out.LowBits, 0u);

      // Its end: the source's own where the output ends with the source's last frame.
      const bool endsSource = want.First + want.Count == c.Source.Frames;
      const int last = c.Source.Gapless && endsSource ? c.Source.LastSamples : FrameSamples;
      EXPECT_EQ(out.LastFrameLength, last);
      EXPECT_EQ(out.EndField, last);
      if (!c.Source.Gapless || last + 481 <= FrameSamples) {
        EXPECT_EQ(out.Extra, "");
      } else {
        EXPECT_EQ(out.Extra, endsSource ? source.Extra : mpcsynth::SilentFrame(c.Source.MaxBand));
      }

      // Then the APE tag, then the ID3v1 record.
      ASSERT_EQ(bytes.size() > static_cast<size_t>(out.StreamBytes) + 128, true);
      EXPECT_EQ(std::string(bytes.begin() + out.StreamBytes, bytes.begin() + out.StreamBytes + 8), "APETAGEX");
      EXPECT_EQ(std::string(bytes.end() - 128, bytes.end() - 125), "TAG");

      if (!c.Source.Marked) {
        const mpctest::Decoded decoded = mpctest::Mpcdec(result.ByTrack[i]);
        EXPECT_TRUE(decoded.Clean) << decoded.Output;
        EXPECT_EQ(decoded.Samples, mpcsynth::DecodedSamples(want.Count, c.Source.Gapless, last));
        EXPECT_TRUE(mpctest::Mpc2sv8Accepts(result.ByTrack[i], dir.path()));
      }
    }
    if (c.AddGaps) {
      EXPECT_EQ(joined, source.Frames);
    }
  }

  // One ffmpeg run and one mutagen run over every output.
  std::vector<std::filesystem::path> paths;
  for (const Output& o : outputs) paths.push_back(o.Path);
  const auto packets = mpctest::FfmpegPackets(paths, false);
  std::vector<std::filesystem::path> silent;
  for (const Output& o : outputs) {
    if (!o.Case->Source.Marked) silent.push_back(o.Path);
  }
  std::string problems;
  mpctest::FfmpegPackets(silent, true, &problems);
  EXPECT_EQ(problems, "");
  std::vector<std::filesystem::path> tagged = paths;
  tagged.insert(tagged.end(), sources.begin(), sources.end());
  const auto tags = mpctest::Mutagen(tagged);
  for (size_t i = 0; i < outputs.size(); ++i) {
    const Output& o = outputs[i];
    SCOPED_TRACE(o.Case->Name + " track " + std::to_string(o.Track + 1));
    const auto header = mpcsynth::List(testsupport::ReadBytes(o.Path));
    EXPECT_EQ(packets[i], header.HeaderFrames);
    const auto& t = tags[i];
    const auto& sourceTags = tags[paths.size() + static_cast<size_t>(&*o.Case - cases.data())];
    EXPECT_EQ(t.count("error"), 0u);
    EXPECT_EQ(t.at("version"), "7");
    EXPECT_EQ(t.at("album_gain"), sourceTags.at("album_gain"));
    EXPECT_EQ(t.at("album_peak"), sourceTags.at("album_peak"));
    EXPECT_EQ(t.at("ape.Title"), TrackTitle(o.Track));
    EXPECT_EQ(t.at("ape.Album"), "Cut Along");
    EXPECT_EQ(t.at("ape.Track"), "0" + std::to_string(o.Track + 1));
    EXPECT_EQ(t.at("v1.title"), TrackTitle(o.Track));
    EXPECT_EQ(t.at("v1.track"), std::to_string(o.Track + 1));
  }
}

// A FILE's last track goes on into the next FILE when the streams match, and ends at its
// FILE's end (with that FILE's own last frame) when they do not.
TEST(MPCSplitter, TracksGoOnIntoTheNextFileOnlyWhenTheStreamsMatch) {
  REQUIRE_MPC_TOOLS();
  TempDir dir;
  Stream a;
  a.Frames = 100;
  a.LastSamples = 800;
  for (int nextBand : {31, 20}) {
    SCOPED_TRACE("next FILE's band " + std::to_string(nextBand));
    Stream b = a;
    b.Frames = 80;
    b.MaxBand = nextBand;
    b.LastSamples = 900;
    const auto folder = dir / std::to_string(nextBand);
    std::filesystem::create_directories(folder);
    testsupport::WriteBytes(folder / "a.mpc", mpcsynth::Make(a).Bytes);
    testsupport::WriteBytes(folder / "b.mpc", mpcsynth::Make(b).Bytes);
    const int second = mp3test::MidFrameCdFrame(1.2, Rate, FrameSamples);
    const int third = mp3test::MidFrameCdFrame(0.9, Rate, FrameSamples);
    const auto result =
        mp3test::SplitSheet({{folder / "a.mpc", {{{1, 0}}, {{1, second}}}}, {folder / "b.mpc", {{{1, third}}}}},
                            folder, false);
    ASSERT_EQ(result.ByTrack.size(), 3u);
    const bool goesOn = nextBand == a.MaxBand;
    const int secondFirst = FirstFrameAtOrAfter(mp3test::CueSample(second, Rate));
    const int thirdFirst = FirstFrameAtOrAfter(mp3test::CueSample(third, Rate));
    struct Want {
      int Frames;
      bool Gapless;
      int Last;
    };
    const Want wants[3] = {
        {secondFirst, true, FrameSamples},
        goesOn ? Want{a.Frames - secondFirst + thirdFirst, true, FrameSamples} : Want{a.Frames - secondFirst, true, 800},
        {b.Frames - thirdFirst, true, 900},
    };
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      ASSERT_FALSE(result.ByTrack[i].empty());
      const auto out = mpcsynth::List(testsupport::ReadBytes(result.ByTrack[i]));
      ASSERT_TRUE(out.Ok);
      EXPECT_EQ(out.HeaderFrames, wants[i].Frames);
      EXPECT_EQ(out.LastFrameLength, wants[i].Last);
      const mpctest::Decoded decoded = mpctest::Mpcdec(result.ByTrack[i]);
      EXPECT_TRUE(decoded.Clean) << decoded.Output;
      EXPECT_EQ(decoded.Samples, mpcsynth::DecodedSamples(wants[i].Frames, wants[i].Gapless, wants[i].Last));
    }
  }
}

// A sheet naming a Musepack SV8 file: no track is written, and the FILE's row carries the
// message that names the version.
TEST(MPCSplitter, AStreamOfAnotherVersionIsReportedWithItsName) {
  TempDir dir;
  const std::vector<std::filesystem::path> files = testsupport::Sv8Files(dir.path());
  if (files.empty()) GTEST_SKIP() << "no SV8 file";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::filesystem::path out = dir / (file.stem().string() + "-out");
    std::filesystem::create_directories(out);
    const auto result = mp3test::SplitSheet({{file, FourTracks(40)}}, out, false);
    EXPECT_TRUE(result.Written.empty());
    ASSERT_EQ(result.Reports.size(), 1u);
    EXPECT_EQ(result.Reports[0].Status, SplitStatus::FileNotOpened);
    EXPECT_EQ(testsupport::U8(result.Reports[0].Detail), testsupport::U8(testsupport::Sv8Refusal));
  }
}

}  // namespace
