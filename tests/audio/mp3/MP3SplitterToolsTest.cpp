// The MP3 splitter on files that lame and ffmpeg wrote, checked with ffprobe, mp3val and
// mutagen: every output is one contiguous run of source frames starting at the first frame
// at or after its cue start, with add-gaps the runs cover the source, the decoded audio
// equals the source's, the Xing frame gives the true duration, and the tags read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/mp3/MP3FrameHeader.h"
#include "tests/audio/mp3/Mp3ReaderHarness.h"
#include "tests/audio/mp3/Mp3SplitHarness.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/Mp3Lead.h"
#include "tests/common/TestSupport.h"

using namespace mp3test;
using testsupport::TempDir;

namespace {

// The first frame that begins at or after a sample of the decoded timeline, which starts
// `lead` samples into the frames' decode (a frame before that starts where it does).
int FirstFrameAtOrAfter(int64_t sample, int samplesPerFrame, int64_t lead) {
  if (sample <= 0) return 0;
  return static_cast<int>((sample + lead + samplesPerFrame - 1) / samplesPerFrame);
}

// Where the output's packets sit in the source's list; -1 when they are not one run there.
int RunStart(const std::vector<Packet>& source, const std::vector<Packet>& output) {
  if (output.empty()) return -1;
  for (size_t k = 0; k + output.size() <= source.size(); ++k) {
    if (source[k].Hash != output[0].Hash) continue;
    bool same = true;
    for (size_t j = 1; j < output.size() && same; ++j) same = source[k + j].Hash == output[j].Hash;
    if (same) return static_cast<int>(k);
  }
  return -1;
}

// The first frame from `skip` on whose decoded bytes differ from the source's; -1 when none.
int FirstDifferentFrame(const std::vector<uint8_t>& pcm, std::vector<uint8_t>::const_iterator source,
                        size_t frameBytes, int skip) {
  for (size_t at = frameBytes * static_cast<size_t>(skip); at < pcm.size(); at += frameBytes) {
    if (!std::equal(pcm.begin() + static_cast<long>(at), pcm.begin() + static_cast<long>(at + frameBytes),
                    source + static_cast<long>(at))) {
      return static_cast<int>(at / frameBytes);
    }
  }
  return -1;
}

// The first audio frame of a file from which on every frame decodes from the file's bytes
// alone. Layer I and II: the frames after the first (the synthesis filter reaches one frame
// back). Layer III: a frame whose main data begins inside the file's earlier frames, after
// two granules whose main data does too (the transform overlaps the granule before; an
// MPEG 1 frame holds two granules, an MPEG 2 or 2.5 frame one).
int FirstReliableFrame(const fs::path& file) {
  auto reader = OpenMp3(file, false);
  if (!reader->IsOpen) return 0;
  if (reader->FirstFrame.Layer() != MP3FrameInfo::LayerIII) return 1;
  const auto bytes = testsupport::ReadBytes(file);
  const bool mpeg1 = reader->FirstFrame.Version() == MP3FrameInfo::VersionMpeg1;
  const int before = mpeg1 ? 1 : 2;  // frames that hold the two granules before a frame
  std::vector<bool> complete;
  int64_t reservoir = 0;  // main-data bytes of the frames so far
  for (size_t at = static_cast<size_t>(reader->FirstFramePosition); at + 6 <= static_cast<size_t>(reader->AudioEnd);) {
    MP3FrameInfo frame;
    if (!DecodeFrameHeader(FrameHeaderValue(bytes.data() + at), frame)) break;
    const int crc = frame.ProtectionBit() == 0 ? 2 : 0;
    const size_t side = at + 4 + static_cast<size_t>(crc);
    const int begin = mpeg1 ? (bytes[side] << 1 | bytes[side + 1] >> 7) : bytes[side];
    complete.push_back(begin <= reservoir);
    reservoir += frame.FrameSize - XingTagOffset(frame) - crc;
    at += static_cast<size_t>(frame.FrameSize);
  }
  // The earliest frame from which on every frame and the `before` frames ahead of it are complete.
  int first = static_cast<int>(complete.size());
  while (first > 0 && complete[static_cast<size_t>(first - 1)]) --first;
  return first + before;
}

// The frame count of the output's Xing frame (an Info frame for `kind` VbrInfo); -1 when it
// has none of that kind.
int64_t XingFrameCount(const fs::path& file, int kind = MP3_Reader::VbrXing) {
  auto reader = OpenMp3(file, false);
  if (!reader->IsOpen || reader->VbrKind != kind) return -1;
  const auto bytes = testsupport::ReadBytes(file);
  const size_t at = static_cast<size_t>(reader->VbrFramePosition + XingTagOffset(reader->VbrFrame) + 8);
  return static_cast<int64_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// Checks one output, by what the tools said of it, against its expected run [first, end)
// of the source's frames; `header` is the kind of frame that should count them (VbrXing,
// VbrInfo, or VbrNone for none).
void ExpectRun(const fs::path& output, const ToolReport& tools, const std::vector<Packet>& source, int first, int end,
               int samplesPerFrame, int rate, int header) {
  SCOPED_TRACE(output.filename().string());
  const auto& packets = tools.Packets;
  ASSERT_EQ(static_cast<int>(packets.size()), end - first);
  EXPECT_EQ(RunStart(source, packets), first);

  Mp3valReport check = tools.Check;
  // mp3val checks Layer III streams only and says so of every other.
  std::erase_if(check.Problems, [](const std::string& line) { return line.find("Non-layer-III") != std::string::npos; });
  EXPECT_TRUE(check.Problems.empty()) << check.Problems.front();
  if (header != MP3_Reader::VbrNone) {
    EXPECT_EQ(XingFrameCount(output, header), end - first);
    EXPECT_NEAR(tools.Duration, static_cast<double>(end - first) * samplesPerFrame / rate, 1e-5);
    EXPECT_EQ(check.Frames, end - first + 1);
  } else {
    EXPECT_EQ(XingFrameCount(output), -1);
    EXPECT_EQ(check.Frames, end - first);
  }
}

struct SplitCase {
  Kind kind;
  std::vector<bool> gapModes;  // one source, split once per mode
};

class MP3SplitterTools : public ::testing::TestWithParam<SplitCase> {};

TEST_P(MP3SplitterTools, FourTracksWithCuesInsideFrames) {
  REQUIRE_MP3_TOOLS();
  if (testsupport::MutagenPython().empty()) GTEST_SKIP() << "mutagen missing";
  const SplitCase c = GetParam();
  TempDir dir;
  const fs::path source = Make(dir.path(), c.kind, 12.0);
  ASSERT_FALSE(source.empty());
  auto reader = OpenMp3(source);
  ASSERT_TRUE(reader->IsOpen);
  const int spf = reader->FirstFrame.SamplesPerFrame, rate = reader->FirstFrame.SampleRate;
  const int channels = reader->FirstFrame.Channels();
  // A constant-bit-rate Layer III track gets an Info frame.
  const int header = reader->VbrKind == MP3_Reader::VbrXing                 ? MP3_Reader::VbrXing
                     : reader->FirstFrame.Layer() == MP3FrameInfo::LayerIII ? MP3_Reader::VbrInfo
                                                                             : MP3_Reader::VbrNone;
  const int total = reader->FrameCount;

  const int64_t lead = testsupport::Mp3DecoderLead(source);
  const auto cue = [&](double seconds) { return MidFrameCdFrame(seconds, rate, spf, lead); };
  const int t2gap = cue(2.6), t2 = cue(3.1), t3 = cue(6.3), t4gap = cue(8.5), t4 = cue(9.0);
  const SheetFile sheet{source, {{{1, 0}}, {{0, t2gap}, {1, t2}}, {{1, t3}}, {{0, t4gap}, {1, t4}}}};
  // Every split first, then each tool once over the source and all outputs.
  std::vector<fs::path> files{source};
  for (const bool addGaps : c.gapModes) {
    const fs::path out = dir / (addGaps ? "gaps" : "plain");
    fs::create_directories(out);
    const SplitOutcome result = SplitSheet({sheet}, out, addGaps);
    for (int i = 0; i < 4; ++i) {
      ASSERT_FALSE(result.ByTrack[static_cast<size_t>(i)].empty()) << i;
      files.push_back(result.ByTrack[static_cast<size_t>(i)]);
    }
  }
  const std::vector<ToolReport> tools = ProbeAll(files, {.Durations = header != MP3_Reader::VbrNone});
  const auto& sourcePackets = tools[0].Packets;
  ASSERT_EQ(static_cast<int>(sourcePackets.size()), total);
  const auto& sourcePcm = tools[0].Pcm;
  const size_t frameBytes = static_cast<size_t>(spf * channels * 2);
  ASSERT_EQ(sourcePcm.size(), frameBytes * static_cast<size_t>(total));

  for (size_t mode = 0; mode < c.gapModes.size(); ++mode) {
    const bool addGaps = c.gapModes[mode];
    SCOPED_TRACE(addGaps ? "add gaps" : "no gaps");
    // Track starts and ends in frames: a track starts with the first frame at or after its
    // cue start and ends where the next begins at its first index.
    const auto frameAt = [&](int cdFrames) { return FirstFrameAtOrAfter(CueSample(cdFrames, rate), spf, lead); };
    const int starts[4] = {0, frameAt(addGaps ? t2gap : t2), frameAt(t3), frameAt(addGaps ? t4gap : t4)};
    const int ends[4] = {frameAt(t2gap), frameAt(t3), frameAt(t4gap), total};
    for (int i = 0; i < 4; ++i) {
      const size_t at = 1 + 4 * mode + static_cast<size_t>(i);
      const fs::path& output = files[at];
      ExpectRun(output, tools[at], sourcePackets, starts[i], ends[i], spf, rate, header);
      if (addGaps && i > 0) {
        EXPECT_EQ(starts[i], ends[i - 1]);  // no overlap, no hole
      }

      // Once a frame's data lies wholly in the output, the decoded audio is the source's at the
      // same offset.
      const auto& pcm = tools[at].Pcm;
      const int frames = ends[i] - starts[i];
      ASSERT_EQ(pcm.size(), frameBytes * static_cast<size_t>(frames));
      const auto from = sourcePcm.cbegin() + static_cast<long>(frameBytes * static_cast<size_t>(starts[i]));
      const int reliable = FirstReliableFrame(output);
      EXPECT_LE(reliable, 6);
      EXPECT_EQ(FirstDifferentFrame(pcm, from, frameBytes, reliable), -1) << "track " << i + 1;

      const auto& tags = tools[at].Tags;
      const std::string title = std::string("Track 0") + std::to_string(i + 1);
      EXPECT_EQ(tags.count("v2.title") ? tags.at("v2.title") : "", title);
      EXPECT_EQ(tags.count("v2.artist") ? tags.at("v2.artist") : "", "Korvalin Test");
      EXPECT_EQ(std::atoi(tags.count("v2.track") ? tags.at("v2.track").c_str() : "0"), i + 1);
      EXPECT_EQ(tags.count("v1.title") ? tags.at("v1.title") : "", title);
      EXPECT_EQ(tags.count("v1.year") ? tags.at("v1.year") : "", "2024");
    }
    if (addGaps) {
      EXPECT_EQ(starts[0], 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MP3SplitterTools,
                         ::testing::Values(SplitCase{Kind::VbrXing, {false, true}}, SplitCase{Kind::CbrInfo, {false, true}},
                                           SplitCase{Kind::VbrCrc, {true}}, SplitCase{Kind::Mpeg2Mono, {false, true}},
                                           SplitCase{Kind::Mpeg25, {true}}, SplitCase{Kind::LayerII, {false, true}},
                                           SplitCase{Kind::Id3v2AndV1, {true}}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                           std::string name = KindName(info.param.kind);
                           for (char& ch : name) if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace

namespace {

struct CrossCase {
  const char* what;
  Kind first, second;
  bool continues;  // the second FILE's stream matches the first's
};

class MP3SplitterCrossing : public ::testing::TestWithParam<CrossCase> {};

// FILE a: tracks 1 and 2; FILE b: track 3 with a pregap, track 4. Track 2 ends in b at track
// 3's INDEX 00 when b's stream matches a's, else at the end of a.
TEST_P(MP3SplitterCrossing, TrackTwoRunsIntoTheNextFile) {
  REQUIRE_MP3_TOOLS();
  const CrossCase c = GetParam();
  TempDir dir;
  const fs::path a = Make(dir.path(), c.first, 5.0, 1), b = Make(dir.path(), c.second, 5.0, 2);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  auto ra = OpenMp3(a), rb = OpenMp3(b);
  ASSERT_TRUE(ra->IsOpen && rb->IsOpen);
  const int spfA = ra->FirstFrame.SamplesPerFrame, rateA = ra->FirstFrame.SampleRate;
  const int spfB = rb->FirstFrame.SamplesPerFrame, rateB = rb->FirstFrame.SampleRate;
  const int64_t leadA = testsupport::Mp3DecoderLead(a), leadB = testsupport::Mp3DecoderLead(b);
  const int t2 = MidFrameCdFrame(2.2, rateA, spfA, leadA);
  const int t3gap = MidFrameCdFrame(1.1, rateB, spfB, leadB), t3 = MidFrameCdFrame(1.6, rateB, spfB, leadB);
  const int t4 = MidFrameCdFrame(3.3, rateB, spfB, leadB);
  const auto frameA = [&](int cd) { return FirstFrameAtOrAfter(CueSample(cd, rateA), spfA, leadA); };
  const auto frameB = [&](int cd) { return FirstFrameAtOrAfter(CueSample(cd, rateB), spfB, leadB); };

  // Both splits first, then each tool once over the sources and the outputs of tracks 2 to 4.
  std::vector<fs::path> files{a, b};
  for (bool addGaps : {false, true}) {
    const fs::path out = dir / (addGaps ? "gaps" : "plain");
    fs::create_directories(out);
    const SplitOutcome result =
        SplitSheet({{a, {{{1, 0}}, {{1, t2}}}}, {b, {{{0, t3gap}, {1, t3}}, {{1, t4}}}}}, out, addGaps);
    for (int i = 0; i < 4; ++i) ASSERT_FALSE(result.ByTrack[static_cast<size_t>(i)].empty()) << i;
    files.insert(files.end(), result.ByTrack.begin() + 1, result.ByTrack.end());
  }
  const std::vector<ToolReport> tools = ProbeAll(files, {.Tags = false});
  EXPECT_EQ(testsupport::FfmpegDecodeErrors({files.begin() + 2, files.end()}), "") << "every output decodes";
  const auto& packetsA = tools[0].Packets;
  const auto& packetsB = tools[1].Packets;
  const size_t frameBytes = static_cast<size_t>(spfA * ra->FirstFrame.Channels() * 2);
  ASSERT_EQ(tools[0].Pcm.size(), frameBytes * packetsA.size());
  ASSERT_EQ(tools[1].Pcm.size(), static_cast<size_t>(spfB * rb->FirstFrame.Channels() * 2) * packetsB.size());

  for (bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "add gaps" : "no gaps");
    const size_t at = addGaps ? 5 : 2;  // track 2's output; tracks 3 and 4 follow

    // Track 2: the rest of a, then (when b matches) b up to track 3's first index.
    std::vector<Packet> expected(packetsA.begin() + frameA(t2), packetsA.end());
    const int intoB = c.continues ? frameB(t3gap) : 0;
    expected.insert(expected.end(), packetsB.begin(), packetsB.begin() + intoB);
    const fs::path& two = files[at];
    const auto& got = tools[at].Packets;
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].Hash, expected[k].Hash) << k;
    const Mp3valReport& check = tools[at].Check;
    EXPECT_TRUE(check.Problems.empty()) << check.Problems.front();
    // The Xing frame of a's first frame counts the frames of both FILEs.
    EXPECT_EQ(XingFrameCount(two), static_cast<int64_t>(expected.size()));
    EXPECT_NEAR(tools[at].Duration, static_cast<double>(expected.size()) * spfA / rateA, 1e-5);

    // Decoded, every frame played (as the sources are), track 2 is a's audio from its first
    // frame that decodes from the output's bytes alone, then b's. At the joint the decoder
    // still holds a's last granule and synthesis samples, which may change b's first frame,
    // but only within lame's encoder delay and the decoder's, before b's first sample of
    // audio. a's padding and b's delay stay between the two FILEs' audio: they are parts of
    // whole frames.
    const auto& pcm = tools[at].Pcm;
    const size_t fromA = packetsA.size() - static_cast<size_t>(frameA(t2));
    ASSERT_EQ(pcm.size(), frameBytes * expected.size());
    const int reliable = FirstReliableFrame(two);
    EXPECT_LE(reliable, 6);
    const std::vector<uint8_t> partA(pcm.begin(), pcm.begin() + static_cast<long>(frameBytes * fromA));
    const auto sourceA = tools[0].Pcm.cbegin() + static_cast<long>(frameBytes * static_cast<size_t>(frameA(t2)));
    EXPECT_EQ(FirstDifferentFrame(partA, sourceA, frameBytes, reliable), -1) << "a's part";
    if (intoB > 0) {
      constexpr size_t LameDelay = 576 + 529;  // samples before b's first sample of audio
      const size_t audio = LameDelay * static_cast<size_t>(rb->FirstFrame.Channels()) * 2;
      ASSERT_LT(audio, frameBytes);
      const auto partB = pcm.begin() + static_cast<long>(frameBytes * fromA + audio);
      EXPECT_TRUE(std::equal(partB, pcm.end(), tools[1].Pcm.begin() + static_cast<long>(audio)))
          << "b's part from its first sample of audio";
    }

    // Track 3 starts at its first index with add-gaps, else at INDEX 01; when track 2 ends
    // with a, b's frames before track 3 are track 3's pregap. Track 4 runs to b's end.
    const int threeFrom = addGaps ? (c.continues ? frameB(t3gap) : 0) : frameB(t3);
    ExpectRun(files[at + 1], tools[at + 1], packetsB, threeFrom, frameB(t4), spfB, rateB, MP3_Reader::VbrXing);
    ExpectRun(files[at + 2], tools[at + 2], packetsB, frameB(t4), static_cast<int>(packetsB.size()), spfB, rateB,
              MP3_Reader::VbrXing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MP3SplitterCrossing,
    ::testing::Values(CrossCase{"same kind", Kind::VbrXing, Kind::VbrXing, true},
                      CrossCase{"other sample rate", Kind::VbrXing, Kind::Rate48k, false},
                      CrossCase{"other channel mode", Kind::JointStereo, Kind::PlainStereo, false}),
    [](const ::testing::TestParamInfo<CrossCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) if (ch == ' ') ch = '_';
      return name;
    });

}  // namespace
