// The Musepack splitter on streams made bit by bit, checked with mpcdec, mpc2sv8, ffmpeg and
// mutagen: every output, the last one included, decodes to the samples its header promises,
// converts to stream version 8, holds the frames its header counts, and carries the track's
// APE and ID3v1 tags; its frames are a bit-identical run of the source's, starting at the
// first frame at or after the cue time, and with add-gaps the runs cover the source. The
// frame that ends the source keeps the source's last-frame length and completing frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A sound stream of `frames` frames (gapless, its last frame 500 samples long).
Stream SoundStream(int frames, uint32_t seed) {
  Stream s;
  s.Frames = frames;
  s.Sound = true;
  s.Seed = seed;
  return s;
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
      EXPECT_TRUE(out.Gapless);
      EXPECT_EQ(out.EncoderVersion, c.Source.EncoderVersion);
      EXPECT_EQ(out.TitleGain, 0);
      EXPECT_EQ(out.TitlePeak, 0);
      EXPECT_EQ(out.AlbumGain, c.Source.AlbumGain);
      EXPECT_EQ(out.AlbumPeak, c.Source.AlbumPeak);
      EXPECT_EQ(out.LowBits, 0u);

      // Its end: the source's own where the output ends with the source's last frame.
      // Every output is gapless; one from a source without the flag plays all but the
      // synthesis delay of the source's last frame. Other outputs end with the source's
      // next frame completing their last one.
      const bool endsSource = want.First + want.Count == c.Source.Frames;
      int last = FrameSamples;
      if (endsSource) last = c.Source.Gapless ? c.Source.LastSamples : FrameSamples - 481;
      EXPECT_EQ(out.LastFrameLength, last);
      EXPECT_EQ(out.EndField, last);
      if (last + 481 <= FrameSamples) {
        EXPECT_EQ(out.Extra, "");
      } else {
        // Marked frames do not read as frames: silence completes the track instead. (An
        // output that ends the source has no next frame to look up.)
        const std::string next = endsSource        ? source.Extra
                                 : c.Source.Marked ? mpcsynth::SilentFrame(c.Source.MaxBand)
                                                   : source.Frames[static_cast<size_t>(want.First + want.Count)];
        EXPECT_EQ(out.Extra, next);
      }

      // Then the APE tag, then the ID3v1 record.
      ASSERT_EQ(bytes.size() > static_cast<size_t>(out.StreamBytes) + 128, true);
      EXPECT_EQ(std::string(bytes.begin() + out.StreamBytes, bytes.begin() + out.StreamBytes + 8), "APETAGEX");
      EXPECT_EQ(std::string(bytes.end() - 128, bytes.end() - 125), "TAG");

      if (!c.Source.Marked) {
        const mpctest::Decoded decoded = mpctest::Mpcdec(result.ByTrack[i]);
        EXPECT_TRUE(decoded.Clean) << decoded.Output;
        EXPECT_EQ(decoded.Samples, mpcsynth::DecodedSamples(want.Count, true, last));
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

namespace {

// How far decoded samples a stray from b over [from, to) frames of stereo samples, as the
// difference's energy against the signal's, in dB (-200 for none).
double ErrorDb(const std::vector<int16_t>& a, size_t aFrom, const std::vector<int16_t>& b, size_t bFrom, size_t count) {
  if (2 * (aFrom + count) > a.size() || 2 * (bFrom + count) > b.size()) return 1000;
  double error = 0;
  double signal = 0;
  for (size_t k = 0; k < 2 * count; ++k) {
    const double x = b[2 * bFrom + k];
    const double d = static_cast<double>(a[2 * aFrom + k]) - x;
    error += d * d;
    signal += x * x;
  }
  if (error == 0) return -200;
  return 10 * std::log10(error / std::max(signal, 1.0));
}

bool SameSamples(const std::vector<int16_t>& a, size_t aFrom, const std::vector<int16_t>& b, size_t bFrom,
                 size_t count) {
  if (2 * (aFrom + count) > a.size() || 2 * (bFrom + count) > b.size()) return false;
  return std::equal(a.begin() + static_cast<long>(2 * aFrom), a.begin() + static_cast<long>(2 * (aFrom + count)),
                    b.begin() + static_cast<long>(2 * bFrom));
}

// An output holds the frames of its stretch, those after its first the source's bit for bit.
void ExpectSourceFramesAfterTheFirst(const std::filesystem::path& output, const Expected& want,
                                     const std::vector<std::string>& source) {
  const mpcsynth::Listing out = mpcsynth::List(testsupport::ReadBytes(output));
  ASSERT_TRUE(out.Ok);
  ASSERT_EQ(static_cast<int>(out.Frames.size()), want.Count);
  for (int k = 1; k < want.Count; ++k) {
    ASSERT_EQ(out.Frames[static_cast<size_t>(k)], source[static_cast<size_t>(want.First + k)]) << k;
  }
}

}  // namespace

// Sound streams whose frames lean on the frames before them: every output's first frame is
// rewritten so that its first half second decodes as the source's (mpcdec and ffmpeg both,
// within the noise level below), every later frame is the source's bit for bit, a track
// ends with the source's own samples, and a source without the gapless flag gives its
// tracks their whole frames.
TEST(MPCSplitter, TracksStartCleanAndEndWithTheSourcesSamples) {
  REQUIRE_MPC_TOOLS();
  // Only the synthesis filter's memory of the frames before the cut may differ: a few
  // samples at the very start, far below the sound.
  constexpr double NoiseDb = -40;
  constexpr size_t Delay = 481;
  TempDir dir;
  struct SoundCase {
    const char* Name;
    int Band;
    bool MidSide;
    bool Gapless;
    int Last;
    bool AddGaps;
  };
  const SoundCase cases[] = {
      {"gapless800-ms-b31", 31, true, true, 800, false},
      {"plain-b26", 26, false, false, FrameSamples, true},
      {"gapless500-ms-b20", 20, true, true, 500, false},
  };
  uint32_t seed = 7;
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Stream s = SoundStream(240, seed++);
    s.MaxBand = c.Band;
    s.MidSide = c.MidSide;
    s.Gapless = c.Gapless;
    s.LastSamples = c.Last;
    const mpcsynth::Built source = mpcsynth::Make(s);
    const auto folder = dir / c.Name;
    std::filesystem::create_directories(folder);
    const auto path = folder / "source.mpc";
    testsupport::WriteBytes(path, source.Bytes);
    const auto tracks = FourTracks(s.Frames);
    const auto result = mp3test::SplitSheet({{path, tracks}}, folder, c.AddGaps);
    ASSERT_EQ(result.ByTrack.size(), 4u);
    const auto stretches = Stretches(tracks, c.AddGaps, s.Frames);
    const std::vector<int16_t> sourcePcm = mpctest::MpcdecPcm(path);
    const std::vector<int16_t> sourceFfmpeg = mpctest::FfmpegPcm(path);
    ASSERT_EQ(static_cast<int64_t>(sourcePcm.size()) / 2, mpcsynth::DecodedSamples(s.Frames, s.Gapless, s.LastSamples));
    // ffmpeg plays the synthesis delay (the audio before the track) and whole frames, so its
    // samples are compared with its own, after the delay.
    ASSERT_GE(sourceFfmpeg.size(), sourcePcm.size());
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      ASSERT_FALSE(result.ByTrack[i].empty());
      const Expected want = stretches[i];
      ExpectSourceFramesAfterTheFirst(result.ByTrack[i], want, source.Frames);
      if (HasFatalFailure()) return;

      const bool last = i == 3;
      const int64_t expected = mpcsynth::DecodedSamples(want.Count, true, FrameSamples) -
                               (last ? FrameSamples - (s.Gapless ? s.LastSamples : FrameSamples - 481) : 0);
      const size_t at = static_cast<size_t>(want.First) * FrameSamples;
      const std::vector<int16_t> pcm = mpctest::MpcdecPcm(result.ByTrack[i]);
      const std::vector<int16_t> ffmpeg = mpctest::FfmpegPcm(result.ByTrack[i]);
      ASSERT_EQ(static_cast<int64_t>(pcm.size()) / 2, expected);
      ASSERT_GE(ffmpeg.size(), pcm.size());
      const size_t head = std::min<size_t>(Rate / 2, pcm.size() / 2);
      EXPECT_LT(ErrorDb(pcm, 0, sourcePcm, at, head), NoiseDb);
      EXPECT_LT(ErrorDb(ffmpeg, Delay, sourceFfmpeg, at + Delay, head), NoiseDb);
      // After the first frame the decoders are where the source's are.
      const size_t rest = pcm.size() / 2 - FrameSamples;
      EXPECT_TRUE(SameSamples(pcm, FrameSamples, sourcePcm, at + FrameSamples, rest));
      EXPECT_TRUE(SameSamples(ffmpeg, FrameSamples, sourceFfmpeg, at + FrameSamples, rest));
    }
  }
}

// A file of a real encoder cut into a track of two frames, one shorter than a frame (its
// audio is in the frame the track before holds: it is told, not written) and one of the
// last frame: each decodes clean and as the source over its frames.
TEST(MPCSplitter, RealFileTracksDecodeAsTheSourceAndAShortTrackIsToldNotWritten) {
  REQUIRE_MPC_TOOLS();
  const std::filesystem::path shared = testsupport::SharedFixtures();
  if (shared.empty() || !std::filesystem::exists(shared / "click.mpc")) {
    GTEST_SKIP() << "realworld/click.mpc missing";
  }
  TempDir dir;
  const auto path = dir / "click.mpc";
  std::filesystem::copy_file(shared / "click.mpc", path);
  const auto source = mpcsynth::List(testsupport::ReadBytes(path));
  ASSERT_TRUE(source.Ok);
  ASSERT_EQ(source.Frames.size(), 3u);
  // CD frames 2 and 3 are samples 1176 and 1764: no frame begins between them.
  const auto result = mp3test::SplitSheet({{path, {{{1, 0}}, {{1, 2}}, {{1, 3}}}}}, dir.path(), false);
  ASSERT_EQ(result.ByTrack.size(), 3u);
  const std::vector<int16_t> sourcePcm = mpctest::MpcdecPcm(path);
  struct Want {
    int First;
    int Count;
  };
  const Want wants[3] = {{0, 2}, {1, 0}, {2, 1}};
  EXPECT_EQ(splitsheet::StatusOf(result.Reports, 1), static_cast<int>(SplitStatus::InputDamaged));
  EXPECT_TRUE(result.ByTrack[1].empty());
  for (size_t i = 0; i < 3; i += 2) {
    SCOPED_TRACE("track " + std::to_string(i + 1));
    ASSERT_FALSE(result.ByTrack[i].empty());
    EXPECT_EQ(splitsheet::StatusOf(result.Reports, static_cast<int>(i)), static_cast<int>(SplitStatus::Ok));
    const auto out = mpcsynth::List(testsupport::ReadBytes(result.ByTrack[i]));
    ASSERT_TRUE(out.Ok);
    ASSERT_EQ(static_cast<int>(out.Frames.size()), wants[i].Count);
    const mpctest::Decoded decoded = mpctest::Mpcdec(result.ByTrack[i]);
    EXPECT_TRUE(decoded.Clean) << decoded.Output;
    const std::vector<int16_t> pcm = mpctest::MpcdecPcm(result.ByTrack[i]);
    const size_t at = static_cast<size_t>(wants[i].First) * FrameSamples;
    ASSERT_LE(at * 2 + pcm.size(), sourcePcm.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), sourcePcm.begin() + static_cast<long>(2 * at)));
  }
  std::string problems;
  mpctest::FfmpegPackets(result.Written, true, &problems);
  EXPECT_EQ(problems, "");
}

// A source cut short: the track that holds the cut is written up to its last whole frame,
// decodes clean to that many frames, and is reported damaged with where its audio ends;
// the later tracks are reported as beyond the audio.
TEST(MPCSplitter, ASourceCutShortWritesTheTrackHoldingTheCutAsDamaged) {
  REQUIRE_MPC_TOOLS();
  TempDir dir;
  const Stream s = SoundStream(200, 21);
  const mpcsynth::Built built = mpcsynth::Make(s);
  // Cut inside frame 80 of 200: track 2 (of four) holds it.
  const auto tracks = FourTracks(s.Frames);
  const auto stretches = Stretches(tracks, false, s.Frames);
  const int cutFrame = 80;
  ASSERT_GT(cutFrame, stretches[1].First);
  ASSERT_LT(cutFrame, stretches[2].First);
  size_t bits = 8;
  for (int k = 0; k < cutFrame; ++k) bits += 20 + built.Frames[static_cast<size_t>(k)].size();
  std::vector<uint8_t> bytes = built.Bytes;
  bytes.resize(24 + (bits + 20 + 100) / 8);
  const auto path = dir / "cut.mpc";
  testsupport::WriteBytes(path, bytes);
  const auto result = mp3test::SplitSheet({{path, tracks}}, dir.path(), false);
  ASSERT_EQ(result.ByTrack.size(), 4u);
  EXPECT_EQ(splitsheet::StatusOf(result.Reports, 0), static_cast<int>(SplitStatus::Ok));
  ASSERT_EQ(splitsheet::StatusOf(result.Reports, 1), static_cast<int>(SplitStatus::Damaged));
  // The end is told in seconds of the track from its cue time, which lies inside its first
  // frame: within one frame of the frames it holds.
  const int held = cutFrame - stretches[1].First;
  const double heldSeconds = held * FrameSamples / double(Rate);
  const double frameSeconds = FrameSamples / double(Rate);
  for (const Audio_SplitReport& report : result.Reports) {
    if (report.OverallIndex == 1 && report.IsTrack()) {
      const std::string detail = testsupport::U8(report.Detail);
      ASSERT_EQ(detail.rfind("audio ends early at ", 0), 0u) << detail;
      const double at = std::atof(detail.c_str() + 20);
      EXPECT_NEAR(at, heldSeconds, frameSeconds) << detail;
    }
    if (report.OverallIndex >= 2) {
      EXPECT_EQ(report.Status, SplitStatus::AudioEndsEarly);
    }
  }
  ASSERT_FALSE(result.ByTrack[1].empty());
  EXPECT_TRUE(result.ByTrack[2].empty());
  const auto out = mpcsynth::List(testsupport::ReadBytes(result.ByTrack[1]));
  ASSERT_TRUE(out.Ok);
  EXPECT_EQ(out.HeaderFrames, held);
  const mpctest::Decoded decoded = mpctest::Mpcdec(result.ByTrack[1]);
  EXPECT_TRUE(decoded.Clean) << decoded.Output;
  EXPECT_EQ(decoded.Samples, int64_t{held} * FrameSamples);
}

// A track that runs on into a second FILE: its frames of FILE 2 decode as FILE 2 does, the
// first of them rewritten for what FILE 1 left in the decoder, and FILE 1's frames as FILE 1.
TEST(MPCSplitter, ATrackRunningIntoTheNextFileDecodesAsBothFiles) {
  REQUIRE_MPC_TOOLS();
  TempDir dir;
  Stream a = SoundStream(90, 31);
  a.LastSamples = FrameSamples;
  Stream b = SoundStream(70, 32);
  b.LastSamples = 700;
  const mpcsynth::Built builtA = mpcsynth::Make(a);
  const mpcsynth::Built builtB = mpcsynth::Make(b);
  testsupport::WriteBytes(dir / "a.mpc", builtA.Bytes);
  testsupport::WriteBytes(dir / "b.mpc", builtB.Bytes);
  const int second = mp3test::MidFrameCdFrame(1.2, Rate, FrameSamples);
  const int third = mp3test::MidFrameCdFrame(0.9, Rate, FrameSamples);
  const auto result = mp3test::SplitSheet({{dir / "a.mpc", {{{1, 0}}, {{1, second}}}}, {dir / "b.mpc", {{{1, third}}}}},
                                          dir.path(), false);
  ASSERT_EQ(result.ByTrack.size(), 3u);
  ASSERT_FALSE(result.ByTrack[1].empty());
  const int first = FirstFrameAtOrAfter(mp3test::CueSample(second, Rate));
  const int inB = FirstFrameAtOrAfter(mp3test::CueSample(third, Rate));
  const auto out = mpcsynth::List(testsupport::ReadBytes(result.ByTrack[1]));
  ASSERT_TRUE(out.Ok);
  ASSERT_EQ(static_cast<int>(out.Frames.size()), a.Frames - first + inB);
  for (int k = 1; k < a.Frames - first; ++k) {
    EXPECT_EQ(out.Frames[static_cast<size_t>(k)], builtA.Frames[static_cast<size_t>(first + k)]) << k;
  }
  for (int k = 1; k < inB; ++k) {
    EXPECT_EQ(out.Frames[static_cast<size_t>(a.Frames - first + k)], builtB.Frames[static_cast<size_t>(k)]) << k;
  }
  const std::vector<int16_t> pcmA = mpctest::MpcdecPcm(dir / "a.mpc");
  const std::vector<int16_t> pcmB = mpctest::MpcdecPcm(dir / "b.mpc");
  const std::vector<int16_t> pcm = mpctest::MpcdecPcm(result.ByTrack[1]);
  const size_t fromA = static_cast<size_t>(a.Frames - first) * FrameSamples;
  ASSERT_EQ(pcm.size() / 2, fromA + static_cast<size_t>(inB) * FrameSamples);
  // FILE 1 to within its last frame's synthesis delay, which FILE 2's first frame overlaps.
  const size_t delay = 481;
  EXPECT_TRUE(SameSamples(pcm, 0, pcmA, static_cast<size_t>(first) * FrameSamples, fromA - delay));
  // FILE 2 from the end of its first frame on, exactly.
  const size_t rest = static_cast<size_t>(inB) * FrameSamples - FrameSamples;
  EXPECT_TRUE(SameSamples(pcm, fromA + FrameSamples, pcmB, FrameSamples, rest - delay));
  EXPECT_LT(ErrorDb(pcm, fromA + delay, pcmB, delay, FrameSamples - delay), -40);
  EXPECT_EQ(testsupport::FfmpegDecodeErrors({result.ByTrack[1]}), "");
}

// A frame inside a track whose bits do not read as a frame: the track holds it as the source
// does, every frame bit for bit, and is reported damaged with how much and where; the other
// tracks are whole.
TEST(MPCSplitter, ADamagedFrameIsCopiedAsItIsAndItsTrackReportedDamaged) {
  REQUIRE_MPC_TOOLS();
  TempDir dir;
  Stream s = SoundStream(200, 41);
  const auto tracks = FourTracks(s.Frames);
  const auto stretches = Stretches(tracks, false, s.Frames);
  const int inTrack = 10;
  s.Garbled = stretches[2].First + inTrack;
  const mpcsynth::Built built = mpcsynth::Make(s);
  const auto path = dir / "garbled.mpc";
  testsupport::WriteBytes(path, built.Bytes);
  const auto result = mp3test::SplitSheet({{path, tracks}}, dir.path(), false);
  ASSERT_EQ(result.ByTrack.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("track " + std::to_string(i + 1));
    EXPECT_EQ(splitsheet::StatusOf(result.Reports, i),
              static_cast<int>(i == 2 ? SplitStatus::Damaged : SplitStatus::Ok));
    ASSERT_FALSE(result.ByTrack[static_cast<size_t>(i)].empty());
  }
  const size_t garbled = built.Frames[static_cast<size_t>(s.Garbled)].size();
  char detail[96];
  std::snprintf(detail, sizeof detail, "1 frame (%zu bytes) damaged at %.2f-%.2f s", (garbled + 20 + 7) / 8,
                inTrack * FrameSamples / double(Rate), (inTrack + 1) * FrameSamples / double(Rate));
  for (const Audio_SplitReport& report : result.Reports) {
    if (report.OverallIndex == 2 && report.IsTrack()) {
      EXPECT_EQ(testsupport::U8(report.Detail), detail);
    }
  }
  // Track 2 ends with silence, not with a damaged frame of track 3.
  EXPECT_NE(mpcsynth::List(testsupport::ReadBytes(result.ByTrack[1])).Extra,
            built.Frames[static_cast<size_t>(stretches[2].First)]);
  ExpectSourceFramesAfterTheFirst(result.ByTrack[2], stretches[2], built.Frames);
  // The next track starts clean again once the bands' scale factors were coded in full:
  // it decodes as the source would without the damage.
  Stream whole = s;
  whole.Garbled = -1;
  const auto wholePath = dir / "whole.mpc";
  testsupport::WriteBytes(wholePath, mpcsynth::Make(whole).Bytes);
  const std::vector<int16_t> sourcePcm = mpctest::MpcdecPcm(wholePath);
  const std::vector<int16_t> pcm = mpctest::MpcdecPcm(result.ByTrack[3]);
  ASSERT_FALSE(pcm.empty());
  EXPECT_TRUE(SameSamples(pcm, 0, sourcePcm, static_cast<size_t>(stretches[3].First) * FrameSamples, pcm.size() / 2));
  // The tracks before the damage are as in a sound split: their frames after the first are
  // the source's bit for bit, their first half second decodes within the noise of the
  // source's and the rest exactly as it.
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("track " + std::to_string(i + 1));
    const Expected want = stretches[i];
    ExpectSourceFramesAfterTheFirst(result.ByTrack[i], want, built.Frames);
    const std::vector<int16_t> decoded = mpctest::MpcdecPcm(result.ByTrack[i]);
    ASSERT_EQ(static_cast<int64_t>(decoded.size()) / 2, mpcsynth::DecodedSamples(want.Count, true, FrameSamples));
    const size_t at = static_cast<size_t>(want.First) * FrameSamples;
    EXPECT_LT(ErrorDb(decoded, 0, sourcePcm, at, Rate / 2), -40);
    const size_t rest = decoded.size() / 2 - FrameSamples;
    EXPECT_TRUE(SameSamples(decoded, FrameSamples, sourcePcm, at + FrameSamples, rest));
  }
}

// A track shorter than a frame, between two frame starts, is told and not written: the
// frame that holds it is the track before's, and a copy would double it. The next track
// starts clean with the frame after it.
TEST(MPCSplitter, ATrackShorterThanAFrameIsToldAndItsFrameStaysWithTheTrackBefore) {
  REQUIRE_MPC_TOOLS();
  TempDir dir;
  const Stream s = SoundStream(60, 51);
  const auto path = dir / "short.mpc";
  testsupport::WriteBytes(path, mpcsynth::Make(s).Bytes);
  // CD frames 40 and 41 are samples 23520 and 24108, both inside frame 20 (23040-24192).
  const auto result = mp3test::SplitSheet({{path, {{{1, 0}}, {{1, 40}}, {{1, 41}}}}}, dir.path(), false);
  ASSERT_EQ(result.ByTrack.size(), 3u);
  const std::vector<int16_t> sourcePcm = mpctest::MpcdecPcm(path);
  const int firsts[3] = {0, 20, 21};
  EXPECT_EQ(splitsheet::StatusOf(result.Reports, 1), static_cast<int>(SplitStatus::InputDamaged));
  EXPECT_TRUE(result.ByTrack[1].empty());
  for (size_t i = 0; i < 3; i += 2) {
    SCOPED_TRACE("track " + std::to_string(i + 1));
    EXPECT_EQ(splitsheet::StatusOf(result.Reports, static_cast<int>(i)), static_cast<int>(SplitStatus::Ok));
    ASSERT_FALSE(result.ByTrack[i].empty());
    const std::vector<int16_t> pcm = mpctest::MpcdecPcm(result.ByTrack[i]);
    const int count = i == 0 ? 21 : i == 1 ? 1 : s.Frames - 21;
    const int64_t expected = int64_t{count} * FrameSamples - (i == 2 ? FrameSamples - s.LastSamples : 0);
    ASSERT_EQ(static_cast<int64_t>(pcm.size()) / 2, expected);
    EXPECT_TRUE(SameSamples(pcm, 0, sourcePcm, static_cast<size_t>(firsts[i]) * FrameSamples, pcm.size() / 2));
  }
}

// A FILE cut short inside a track meant to run on into a next FILE of other settings: the
// track ends at its FILE's last whole frame, damaged, completed by silence and not by a
// frame of the next FILE.
TEST(MPCSplitter, ATrackCutShortBeforeAnotherFileEndsWithinItsOwnFile) {
  REQUIRE_MPC_TOOLS();
  TempDir dir;
  const Stream a = SoundStream(90, 61);
  Stream b = SoundStream(40, 62);
  b.MaxBand = 20;
  const mpcsynth::Built builtA = mpcsynth::Make(a);
  const mpcsynth::Built builtB = mpcsynth::Make(b);
  std::vector<uint8_t> cut = builtA.Bytes;
  cut.resize(cut.size() * 3 / 4);
  testsupport::WriteBytes(dir / "a.mpc", cut);
  testsupport::WriteBytes(dir / "b.mpc", builtB.Bytes);
  const int second = mp3test::MidFrameCdFrame(0.5, Rate, FrameSamples);
  const int third = mp3test::MidFrameCdFrame(0.4, Rate, FrameSamples);
  const auto result = mp3test::SplitSheet({{dir / "a.mpc", {{{1, 0}}, {{1, second}}}}, {dir / "b.mpc", {{{1, third}}}}},
                                          dir.path(), false);
  ASSERT_EQ(result.ByTrack.size(), 3u);
  EXPECT_EQ(splitsheet::StatusOf(result.Reports, 1), static_cast<int>(SplitStatus::Damaged));
  ASSERT_FALSE(result.ByTrack[1].empty());
  const auto out = mpcsynth::List(testsupport::ReadBytes(result.ByTrack[1]));
  ASSERT_TRUE(out.Ok);
  EXPECT_EQ(out.Extra, mpcsynth::SilentFrame(a.MaxBand));
  const mpctest::Decoded decoded = mpctest::Mpcdec(result.ByTrack[1]);
  EXPECT_TRUE(decoded.Clean) << decoded.Output;
  EXPECT_EQ(decoded.Samples, out.HeaderFrames * FrameSamples);
}

// Track 2 would run on into the second FILE, whose stream has another maximum band or
// sample rate: it ends with the first FILE, and with add-gaps the second FILE's frames
// before track 3 are track 3's pregap. The outputs then hold every frame of both FILEs once,
// in order: bit for bit, but for the first frame of a track that starts inside its FILE,
// which is rewritten and decodes as the source's within the noise (-40 dB). Each output
// decodes (mpcdec, ffmpeg -xerror) to its FILE's samples, and together to both FILEs'.
TEST(MPCSplitter, ANextFileOfOtherSettingsEndsTheTrackAndWithGapsEveryFrameIsWrittenOnce) {
  REQUIRE_MPC_TOOLS();
  struct OtherCase {
    const char* Name;
    int MaxBand;
    int RateIndex;
    int RateB;
  };
  const OtherCase cases[] = {{"band 20", 20, 0, Rate}, {"48 kHz", 31, 1, 48000}};
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    Stream a = SoundStream(90, 71);
    a.LastSamples = 800;
    Stream b = SoundStream(70, 72);
    b.LastSamples = 700;
    b.MaxBand = c.MaxBand;
    b.RateIndex = c.RateIndex;
    const mpcsynth::Built builtA = mpcsynth::Make(a);
    const mpcsynth::Built builtB = mpcsynth::Make(b);
    const auto pathA = dir / "a.mpc", pathB = dir / "b.mpc";
    testsupport::WriteBytes(pathA, builtA.Bytes);
    testsupport::WriteBytes(pathB, builtB.Bytes);
    const auto cd = [](double seconds, int rate) { return mp3test::MidFrameCdFrame(seconds, rate, FrameSamples); };
    const int twoGap = cd(1.0, Rate), two = cd(1.4, Rate);
    const int threeGap = cd(0.5, c.RateB), three = cd(0.9, c.RateB), four = cd(1.4, c.RateB);
    const auto result = mp3test::SplitSheet(
        {{pathA, {{{1, 0}}, {{0, twoGap}, {1, two}}}}, {pathB, {{{0, threeGap}, {1, three}}, {{1, four}}}}}, dir.path(),
        true);
    ASSERT_EQ(result.ByTrack.size(), 4u);
    const auto frameAt = [](int cdFrames, int rate) {
      return static_cast<int>((mp3test::CueSample(cdFrames, rate) + FrameSamples - 1) / FrameSamples);
    };
    struct Want {
      const mpcsynth::Built* Source;
      int First;
      int Count;
    };
    const int twoFirst = frameAt(twoGap, Rate), fourFirst = frameAt(four, c.RateB);
    const Want wants[4] = {{&builtA, 0, twoFirst},
                           {&builtA, twoFirst, a.Frames - twoFirst},
                           {&builtB, 0, fourFirst},
                           {&builtB, fourFirst, b.Frames - fourFirst}};
    const std::vector<int16_t> pcmA = mpctest::MpcdecPcm(pathA), pcmB = mpctest::MpcdecPcm(pathB);
    ASSERT_EQ(static_cast<int64_t>(pcmA.size()) / 2, mpcsynth::DecodedSamples(a.Frames, true, a.LastSamples));
    ASSERT_EQ(static_cast<int64_t>(pcmB.size()) / 2, mpcsynth::DecodedSamples(b.Frames, true, b.LastSamples));
    size_t decoded = 0;
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      ASSERT_FALSE(result.ByTrack[i].empty());
      const Want& want = wants[i];
      const auto out = mpcsynth::List(testsupport::ReadBytes(result.ByTrack[i]));
      ASSERT_TRUE(out.Ok);
      EXPECT_EQ(out.RateIndex, i < 2 ? a.RateIndex : b.RateIndex);
      EXPECT_EQ(out.MaxBand, i < 2 ? a.MaxBand : b.MaxBand);
      ASSERT_EQ(static_cast<int>(out.Frames.size()), want.Count);
      for (int k = want.First == 0 ? 0 : 1; k < want.Count; ++k) {
        ASSERT_EQ(out.Frames[static_cast<size_t>(k)], want.Source->Frames[static_cast<size_t>(want.First + k)]) << k;
      }
      // The decode: the source's samples from the track's first frame on, exactly after a
      // rewritten first frame and within the noise over it.
      const std::vector<int16_t> pcm = mpctest::MpcdecPcm(result.ByTrack[i]);
      const std::vector<int16_t>& source = i < 2 ? pcmA : pcmB;
      const size_t at = static_cast<size_t>(want.First) * FrameSamples;
      ASSERT_FALSE(pcm.empty()) << "mpcdec fails";
      ASSERT_EQ(pcm.size() / 2, std::min(source.size() / 2 - at, static_cast<size_t>(want.Count) * FrameSamples));
      const size_t exact = want.First == 0 ? 0 : FrameSamples;
      EXPECT_TRUE(SameSamples(pcm, exact, source, at + exact, pcm.size() / 2 - exact));
      if (exact > 0) {
        EXPECT_LT(ErrorDb(pcm, 0, source, at, exact), -40);
      }
      decoded += pcm.size() / 2;
    }
    EXPECT_EQ(decoded, (pcmA.size() + pcmB.size()) / 2);
    EXPECT_EQ(testsupport::FfmpegDecodeErrors(result.ByTrack), "");
  }
}
