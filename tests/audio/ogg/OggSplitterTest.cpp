// The Ogg Vorbis splitter along cue sheets, checked with ogginfo, oggdec, vorbiscomment
// and ffprobe: every output is a sound stream of its own whose packets are one run of the
// source's and whose decode is the source's from the end of its first packet on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/ogg/OGG_Writer.h"
#include "tests/audio/mp3/Mp3SplitHarness.h"
#include "tests/audio/ogg/OggSplitHarness.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using oggsplit::Expected;
using oggsplit::ExpectOutputs;
using oggsplit::FromSource;
using oggsplit::Source;
using oggsplit::SplitRun;
using oggsplit::TrackSpec;
using testsupport::TempDir;

// Four tracks over 20 s, pregaps before tracks 2 and 3.
const std::vector<TrackSpec> FourTracks = {
    {{{1, 0}}},
    {{{0, 4 * 75 + 20}, {1, 5 * 75 + 10}}},
    {{{0, 9 * 75 + 33}, {1, 10 * 75 + 1}}},
    {{{1, 15 * 75 + 44}}},
};
const std::vector<TrackSpec> ThreeTracks = {{{{1, 0}}}, {{{1, 3 * 75 + 11}}}, {{{0, 6 * 75 + 2}, {1, 6 * 75 + 50}}}};

// Splits one FILE into out and adds each track's output with what it must hold.
void SplitInto(const fs::path& file, const std::vector<TrackSpec>& tracks, bool addGaps, const fs::path& out,
               std::vector<fs::path>& outputs, std::vector<Expected>& expected) {
  SCOPED_TRACE(out.filename().string());
  const Source& src = Source::Of(file);
  SplitRun run(out);
  run.AddFile(src, tracks);
  run.Run(addGaps);
  size_t taken = 0;
  for (int i = 0; i < static_cast<int>(tracks.size()); ++i) {
    EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;
    const auto packets = run.PacketRun(src, 0, i, addGaps);
    taken += packets.second - packets.first;
    expected.push_back(FromSource(src, packets, i));
    outputs.push_back(run.Output(i));
  }
  // With the gaps every packet goes to exactly one track.
  if (addGaps) {
    EXPECT_EQ(taken, src.Packets.size());
  }
}

std::string GapsName(bool addGaps) { return addGaps ? "gaps" : "plain"; }

// Every source split without and with the gaps; the outputs of all splits checked together.
class OggSplit : public ::testing::Test {
protected:
  void SetUp() override { REQUIRE_OGG_TOOLS(); }
  TempDir Dir;
  std::vector<fs::path> Outputs;
  std::vector<Expected> Expectations;
};

TEST_F(OggSplit, FourTracksAreRunsOfTheSourcePacketsWithAndWithoutGaps) {
  for (const bool addGaps : {false, true}) {
    SplitInto(oggtest::Encoded(oggtest::Stereo()), FourTracks, addGaps, Dir / GapsName(addGaps), Outputs, Expectations);
  }
  ExpectOutputs(Outputs, Expectations, true);
}

TEST_F(OggSplit, MonoAndResampledSourcesWithAndWithoutGaps) {
  for (const bool addGaps : {false, true}) {
    SplitInto(oggtest::Encoded(oggtest::Mono()), ThreeTracks, addGaps, Dir / ("mono-" + GapsName(addGaps)), Outputs,
              Expectations);
    SplitInto(oggtest::Encoded(oggtest::Resampled()), ThreeTracks, addGaps, Dir / ("resampled-" + GapsName(addGaps)),
              Outputs, Expectations);
  }
  ExpectOutputs(Outputs, Expectations, false);
}

class OggSplitFiles : public ::testing::Test {
protected:
  void SetUp() override { REQUIRE_OGG_TOOLS(); }
  TempDir Dir;
};

TEST_F(OggSplitFiles, ATrackGoesOnIntoANextFileWithTheSameHeaders) {
  const Source& a = Source::Of(oggtest::Encoded(oggtest::Mono()));
  const Source& b = Source::Of(oggtest::SameSettingsOther());
  SplitRun run(Dir / "out");
  run.AddFile(a, {{{{1, 0}}}, {{{1, 6 * 75 + 40}}}});
  run.AddFile(b, {{{{0, 2 * 75 + 37}, {1, 3 * 75 + 2}}}});
  run.Run(false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;

  // Track 2: a's packets from its start to a's end, then, as a second link of a chained
  // stream, b's up to b's INDEX 00.
  const auto fromA = run.PacketRun(a, 0, 1, false);
  const size_t intoB = b.FirstAt(run.Stretch(1, 0, true, b.Rate).first);
  Expected crossing = FromSource(a, fromA, 1);
  crossing.Links = 2;
  crossing.Packets.insert(crossing.Packets.end(), b.Packets.begin(), b.Packets.begin() + static_cast<long>(intoB));
  for (size_t j = 0; j < intoB; ++j) crossing.Hashes.push_back(b.Probed[j].Hash);
  // The joint is exact: a's decode to its trimmed end, then b's from its start, not a
  // sample more or less.
  const std::vector<uint8_t> fromB = b.Slice(0, b.EndOf(intoB - 1));
  crossing.Pcm.insert(crossing.Pcm.end(), fromB.begin(), fromB.end());
  ExpectOutputs({run.Output(0), run.Output(1), run.Output(2)},
                {FromSource(a, run.PacketRun(a, 0, 0, false), 0), crossing,
                 FromSource(b, run.PacketRun(b, 1, 0, false), 2)},
                true);
}

// Such a chained output is read whole (its length is what oggdec plays) and cut again: a
// track across its link boundary goes on as a new link, and the two tracks hold the whole
// decode but the samples of the second's first packet, which only primes its decoder.
TEST_F(OggSplitFiles, AChainedOutputIsReadWholeAndCutAcrossItsLinks) {
  const Source& a = Source::Of(oggtest::Encoded(oggtest::Mono()));
  const Source& b = Source::Of(oggtest::SameSettingsOther());
  SplitRun first(Dir / "first");
  first.AddFile(a, {{{{1, 0}}}, {{{1, 6 * 75 + 40}}}});
  first.AddFile(b, {{{{1, 3 * 75 + 2}}}});
  first.Run(false);
  const fs::path chained = first.Output(1);
  ASSERT_EQ(first.StatusOf(1), static_cast<int>(SplitStatus::Ok));

  auto reader = oggtest::OpenOgg(chained);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->Scan(false)) << "no error at the link";
  Source src;
  src.Path = chained;
  src.DurationMs = reader->GetDuration();
  const double linkMs = a.DurationMs - (6 * 75 + 40) * 1000.0 / 75;  // a's part
  SplitRun again(Dir / "again");
  // Track 2 begins 1.5 s into the second link: track 1 runs across the link boundary.
  again.AddFile(src, {{{{1, 0}}}, {{{1, static_cast<int>((linkMs + 1500) * 75 / 1000)}}}});
  again.Run(false);
  ASSERT_EQ(again.StatusOf(0), static_cast<int>(SplitStatus::Ok));
  ASSERT_EQ(again.StatusOf(1), static_cast<int>(SplitStatus::Ok));

  const auto decoded = oggtools::DecodeAll({chained, again.Output(0), again.Output(1)});
  const size_t frame = 2 * static_cast<size_t>(a.Channels);
  EXPECT_NEAR(static_cast<double>(decoded[0].size() / frame) * 1000.0 / a.Rate, src.DurationMs, 0.001);
  const auto& whole = decoded[0];
  const auto& one = decoded[1];
  const auto& two = decoded[2];
  ASSERT_LT(one.size() + two.size(), whole.size());
  EXPECT_TRUE(std::equal(one.begin(), one.end(), whole.begin())) << "track 1 is the decode's start";
  EXPECT_TRUE(std::equal(two.rbegin(), two.rend(), whole.rbegin())) << "track 2 is the decode's end";
  EXPECT_LE((whole.size() - one.size() - two.size()) / frame, 1024u) << "at most one packet between them";
  EXPECT_GT(one.size() / frame, static_cast<size_t>(linkMs * a.Rate / 1000)) << "track 1 crosses the link";
  const auto pages = oggtools::Pages(testsupport::ReadBytes(again.Output(0)));
  EXPECT_EQ(std::count_if(pages.begin(), pages.end(), [](const oggtools::Page& p) { return (p.Flags & 2) != 0; }), 2)
      << "track 1 is a chained stream of two links";
  const std::string info = oggtools::OggInfo({again.Output(0), again.Output(1)});
  EXPECT_EQ(info.find("WARNING"), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  EXPECT_EQ(testsupport::FfmpegDecodeErrors({again.Output(0), again.Output(1)}), "");
}

TEST_F(OggSplitFiles, ANextFileWithOtherHeadersEndsTheTrack) {
  const Source& a = Source::Of(oggtest::Encoded(oggtest::Mono()));
  const Source& b = Source::Of(oggtest::OtherSettings());
  std::vector<fs::path> outputs;
  std::vector<Expected> expected;
  for (const bool addGaps : {false, true}) {
    SplitRun run(Dir / (addGaps ? "gaps" : "plain"));
    run.AddFile(a, {{{{1, 0}}}, {{{1, 6 * 75 + 40}}}});
    run.AddFile(b, {{{{0, 2 * 75 + 37}, {1, 3 * 75 + 2}}}});
    run.Run(addGaps);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;
    // Track 2 ends with a, trimmed as a's end is; b's track is cut from its own stream, and
    // with the gaps from b's start: b's packets before it are no earlier track's.
    const auto fromA = run.PacketRun(a, 0, 1, addGaps);
    const auto fromB = addGaps ? std::pair<size_t, size_t>{0, b.Packets.size()} : run.PacketRun(b, 1, 0, false);
    EXPECT_EQ(fromA.second, a.Packets.size());
    outputs.insert(outputs.end(), {run.Output(1), run.Output(2)});
    expected.insert(expected.end(), {FromSource(a, fromA, 1), FromSource(b, fromB, 2)});
  }
  ExpectOutputs(outputs, expected, false);
}

TEST_F(OggSplitFiles, AChainedFileIsCutAlongItsFirstLinkWhenTheNextIsAnotherStream) {
  const fs::path chained = Dir / "chained.ogg";
  testsupport::Run("cat " + testsupport::ShellQuote(oggtest::Encoded(oggtest::Mono()).string()) + " " +
                   testsupport::ShellQuote(oggtest::OtherSettings().string()) + " > " +
                   testsupport::ShellQuote(chained.string()));
  const Source& mono = Source::Of(oggtest::Encoded(oggtest::Mono()));
  SplitRun run(Dir / "out");
  oggsplit::Source src = mono;
  src.Path = chained;
  // The sheet puts a track into the second link, which the split never reaches: the audio
  // ends early inside track 2.
  run.AddFile(src, {{{{1, 0}}}, {{{1, 4 * 75 + 3}}}, {{{1, 12 * 75}}}});
  run.Run(true);
  EXPECT_EQ(run.StatusOf(0), static_cast<int>(SplitStatus::Ok));
  EXPECT_EQ(run.StatusOf(1), static_cast<int>(SplitStatus::Damaged));
  EXPECT_EQ(run.StatusOf(2), -1);
  EXPECT_TRUE(run.FileReported(0, SplitStatus::AudioEndsEarly));
  ExpectOutputs({run.Output(0), run.Output(1)},
                {FromSource(mono, run.PacketRun(mono, 0, 0, true), 0),
                 FromSource(mono, {run.PacketRun(mono, 0, 1, true).first, mono.Packets.size()}, 1)},
                false);
}

TEST_F(OggSplitFiles, DamageMarksOnlyTheTrackItFallsIn) {
  const fs::path source = oggtest::Encoded(oggtest::Mono());
  const Source& src = Source::Of(source);
  std::vector<uint8_t> bytes = testsupport::ReadBytes(source);
  const auto pages = oggtools::Pages(bytes);
  // A page in the middle of track 2 (3.15 s to 6.67 s) with a broken checksum.
  size_t broken = 0;
  while (broken < pages.size() && pages[broken].Granule < 5 * 44100) ++broken;
  ASSERT_LT(broken, pages.size());
  bytes[pages[broken].BodyOffset + 3] ^= 0x21;
  const fs::path damaged = Dir / "damaged.ogg";
  testsupport::WriteBytes(damaged, bytes);
  {
    Source copy = src;
    copy.Path = damaged;
    SplitRun run(Dir / "crc");
    run.AddFile(copy, ThreeTracks);
    run.Run(false);
    EXPECT_EQ(run.StatusOf(0), static_cast<int>(SplitStatus::Ok));
    EXPECT_EQ(run.StatusOf(1), static_cast<int>(SplitStatus::Damaged));
    EXPECT_TRUE(fs::exists(run.Output(1)));
    EXPECT_EQ(run.StatusOf(2), static_cast<int>(SplitStatus::Ok));
    // What the hole held is counted: track 3 begins where it would in the sound source.
    ExpectOutputs({run.Output(0), run.Output(2)},
                  {FromSource(src, run.PacketRun(src, 0, 0, false), 0), FromSource(src, run.PacketRun(src, 0, 2, false), 2)},
                  false);
  }
  // Cut off inside track 3: tracks 1 and 2 are whole, track 3 ends early.
  const fs::path cut = Dir / "cut.ogg";
  const auto whole = testsupport::ReadBytes(source);
  testsupport::WriteBytes(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 9 / 10)));
  Source copy = src;
  copy.Path = cut;
  SplitRun run(Dir / "cut");
  run.AddFile(copy, ThreeTracks);
  run.Run(false);
  EXPECT_EQ(run.StatusOf(0), static_cast<int>(SplitStatus::Ok));
  EXPECT_EQ(run.StatusOf(1), static_cast<int>(SplitStatus::Ok));
  EXPECT_EQ(run.StatusOf(2), static_cast<int>(SplitStatus::Damaged));
  EXPECT_TRUE(fs::exists(run.Output(2)));
  ExpectOutputs({run.Output(0), run.Output(1)},
                {FromSource(src, run.PacketRun(src, 0, 0, false), 0), FromSource(src, run.PacketRun(src, 0, 1, false), 1)},
                false);
}

TEST_F(OggSplitFiles, ATrackThatHoldsNoPacketStillEndsItsStream) {
  const Source& src = Source::Of(oggtest::Encoded(oggtest::Mono()));
  // A CD frame in which no packet begins.
  int frame = 5 * 75;
  const auto sample = [&](int f) { return static_cast<int64_t>(std::llround(f * 44100.0 / 75)); };
  while (frame < 8 * 75 && src.FirstAt(sample(frame)) != src.FirstAt(sample(frame + 1))) ++frame;
  ASSERT_LT(frame, 8 * 75);
  SplitRun run(Dir / "out");
  run.AddFile(src, {{{{1, 0}}}, {{{1, frame}}}, {{{1, frame + 1}}}});
  run.Run(false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run.StatusOf(i), static_cast<int>(SplitStatus::Ok)) << i;
  const fs::path empty = run.Output(1);
  const std::string info = oggtools::OggInfo({empty});
  EXPECT_EQ(info.find("WARNING"), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  EXPECT_TRUE(oggtools::DecodeAll({empty})[0].empty());
  const auto pages = oggtools::Pages(testsupport::ReadBytes(empty));
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back().Flags & 4, 4);
  EXPECT_EQ(pages.back().Granule, 0);
  // Its neighbours meet: track 3 begins with the packet after track 1's last.
  ExpectOutputs({run.Output(0), run.Output(2)},
                {FromSource(src, run.PacketRun(src, 0, 0, false), 0), FromSource(src, run.PacketRun(src, 0, 2, false), 2)},
                false);
}

TEST_F(OggSplitFiles, ATrackWithoutTagValuesHasAnEmptyCommentHeader) {
  const Source& src = Source::Of(oggtest::Encoded(oggtest::Mono()));
  SplitRun run(Dir / "out");
  run.AddFile(src, {{{{1, 0}}}, {{{1, 5 * 75}}}});
  run.Run(false, true);
  const auto packets = oggtools::Packets(run.Output(0));
  ASSERT_GE(packets.size(), 2u);
  // Type 3, "vorbis", vendor length 7, "(empty)", no comments, the framing byte.
  EXPECT_EQ(packets[1].Bytes, testsupport::HexBytes("03 76 6F 72 62 69 73 | 07 00 00 00 28 65 6D 70 74 79 29 |"
                                                    "00 00 00 00 | FF"));
  EXPECT_TRUE(oggtools::Comments(run.Output(0)).empty());
  EXPECT_EQ(OGG_Writer::CommentHeader(ANY_Tags{}), packets[1].Bytes);
}

// A file that multiplexes a Theora video with its Vorbis audio: the audio is measured and
// cut, and the tracks together decode to the source's audio.
TEST(OggSplitter, TheAudioOfAFileWithVideoIsCut) {
  const fs::path shared = testsupport::SharedFixtures();
  if (shared.empty()) GTEST_SKIP() << "no shared fixtures";
  for (const char* tool : {"oggdec", "ogginfo"}) {
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
  }
  TempDir dir;
  const fs::path source = dir / "multiplex.ogg";
  fs::copy_file(shared / "multiplex.ogg", source);
  const fs::path out = dir / "out";
  fs::create_directories(out);
  const auto result = mp3test::SplitSheet({{source, {{{1, 0}}, {{0, 40}, {1, 50}}}}}, out, true);
  ASSERT_EQ(result.Written.size(), 2u);
  const std::string info = oggtools::OggInfo(result.Written);
  EXPECT_EQ(info.find("WARNING"), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  EXPECT_EQ(info.find("theora"), std::string::npos) << info;
  std::vector<fs::path> decodes = result.Written;
  decodes.insert(decodes.begin(), source);
  const std::vector<std::vector<uint8_t>> all = oggtools::DecodeAll(decodes);
  const std::vector<uint8_t>& whole = all[0];
  const std::vector<std::vector<uint8_t>> tracks(all.begin() + 1, all.end());
  ASSERT_FALSE(whole.empty());
  std::vector<uint8_t> joined;
  for (const auto& track : tracks) {
    EXPECT_FALSE(track.empty());
    joined.insert(joined.end(), track.begin(), track.end());
  }
  // The first track decodes as the source does; the second loses at most the half block
  // that a stream's first packet never gives out (stereo 16-bit, blocks up to 2048).
  ASSERT_LE(tracks[0].size(), whole.size());
  EXPECT_TRUE(std::equal(tracks[0].begin(), tracks[0].end(), whole.begin()));
  EXPECT_LE(joined.size(), whole.size());
  EXPECT_GE(joined.size() + 1024 * 4, whole.size());
}

}  // namespace
