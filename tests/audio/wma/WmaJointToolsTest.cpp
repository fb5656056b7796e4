// A two-FILE WMA album made by ffmpeg, with a track that runs on into the second FILE: the
// output decodes without an error, its times run on from the first FILE's real end, and its
// audio is the two FILEs' audio over that stretch. Its album artist is the disc's performer.
// When the second FILE's stream differs, the track ends with the first FILE, and with
// add-gaps the outputs hold every object of both FILEs once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "baselib/cue/CUE_Sheet.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/common/FrameChecksums.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

// Each file decoded to 16-bit stereo by one ffmpeg run; empty vectors when it fails.
std::vector<std::vector<int16_t>> DecodePcm(const std::vector<fs::path>& files, const fs::path& folder) {
  std::string command = "ffmpeg -v error -nostdin -y";
  for (const auto& f : files) command += " -i " + testsupport::ShellQuote(f.string());
  for (size_t i = 0; i < files.size(); ++i) {
    command += " -map " + std::to_string(i) + ":a -f s16le -ac 2 " +
               testsupport::ShellQuote((folder / (std::to_string(i) + ".raw")).string());
  }
  std::vector<std::vector<int16_t>> pcm(files.size());
  if (testsupport::Run(command).exitCode != 0) return pcm;
  for (size_t i = 0; i < files.size(); ++i) {
    const auto bytes = testsupport::ReadBytes(folder / (std::to_string(i) + ".raw"));
    pcm[i].resize(bytes.size() / 2);
    std::memcpy(pcm[i].data(), bytes.data(), pcm[i].size() * 2);
  }
  return pcm;
}

// Index of the probed object with that hash; -1 when none.
int IndexOfHash(const Probe& probe, const std::string& hash) {
  for (size_t i = 0; i < probe.Packets.size(); ++i) {
    if (probe.Packets[i].Hash == hash) return static_cast<int>(i);
  }
  return -1;
}

TEST(WmaJointTools, ATrackRunsOnIntoTheNextFileWithItsTimesAndAudio) {
  REQUIRE_WMA_TOOLS();
  testsupport::TempDir dir;
  const fs::path a = MakeTone(dir.path(), "a.wma", 5, "");
  const fs::path b = MakeTone(dir.path(), "b.wma", 4, "-af volume=0.5");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  // Track 2 starts at 2.01 s of the first FILE and runs on to 1.51 s of the second.
  CUE_Sheet sheet;
  sheet.Performer = u"Disc Band";
  splitsheet::AddFiles(sheet, {{a, {{{1, 0}}, {{1, 151}}}}, {b, {{{1, 113}}}}});
  splitsheet::SplitOptions options;
  options.Tags = TestTrackTags;
  options.MakeFolder = true;
  const SplitOutcome r = splitsheet::Split(sheet, dir / "out", options);
  ASSERT_EQ(r.ByTrack.size(), 3u);
  for (const auto& o : r.ByTrack) ASSERT_FALSE(o.empty());
  EXPECT_EQ(DecodeErrors(r.ByTrack), "");
  if (!testsupport::MutagenPython().empty()) {
    for (auto& attributes : MutagenAttributes(r.ByTrack)) {
      EXPECT_EQ(attributes["WM/AlbumArtist"], "Disc Band");
      EXPECT_EQ(attributes["Author"], "Korvalin Test");
    }
  }

  // The run of the first FILE's objects to its end, then the second FILE's from its start.
  const Probe pa = ProbeFile(a), pb = ProbeFile(b), po = ProbeFile(r.ByTrack[1]);
  ASSERT_FALSE(po.Packets.empty());
  const int firstA = IndexOfHash(pa, po.Packets[0].Hash);
  ASSERT_GT(firstA, 0);
  const int fromA = static_cast<int>(pa.Packets.size()) - firstA;
  const int fromB = static_cast<int>(po.Packets.size()) - fromA;
  ASSERT_GT(fromB, 0);
  const auto& lastA = pa.Packets.back();
  const int64_t joint = lastA.Pts + lastA.Duration - pa.Packets[static_cast<size_t>(firstA)].Pts;
  for (size_t k = 0; k < po.Packets.size(); ++k) {
    SCOPED_TRACE("object " + std::to_string(k));
    const bool inA = static_cast<int>(k) < fromA;
    const auto& source = inA ? pa.Packets[static_cast<size_t>(firstA) + k] : pb.Packets[k - static_cast<size_t>(fromA)];
    EXPECT_EQ(po.Packets[k].Hash, source.Hash);
    EXPECT_EQ(po.Packets[k].Pts, inA ? source.Pts - pa.Packets[static_cast<size_t>(firstA)].Pts : joint + source.Pts);
  }

  // A decoder gives one frame less than it is given objects; each output frame equals the
  // source's, except the two that overlap the joint and the last, which has no successor.
  const auto pcm = DecodePcm({a, b, r.ByTrack[1]}, dir.path());
  ASSERT_GT(pa.Packets.size(), 1u);
  const size_t frame = pcm[0].size() / (pa.Packets.size() - 1);
  ASSERT_GT(frame, 0u);
  ASSERT_EQ(pcm[0].size() % frame, 0u);
  ASSERT_EQ(pcm[2].size(), (po.Packets.size() - 1) * frame);
  const size_t frames = po.Packets.size() - 1;
  for (size_t f = 0; f < frames; ++f) {
    const bool blends = f + 2 == static_cast<size_t>(fromA) || f + 1 == static_cast<size_t>(fromA) || f + 1 == frames;
    if (blends) continue;
    const bool inA = f < static_cast<size_t>(fromA);
    const std::vector<int16_t>& source = pcm[inA ? 0 : 1];
    const size_t at = (inA ? f + static_cast<size_t>(firstA) : f - static_cast<size_t>(fromA)) * frame;
    ASSERT_LE(at + frame, source.size()) << "frame " << f;
    EXPECT_TRUE(std::equal(source.begin() + static_cast<std::ptrdiff_t>(at),
                           source.begin() + static_cast<std::ptrdiff_t>(at + frame),
                           pcm[2].begin() + static_cast<std::ptrdiff_t>(f * frame)))
        << "frame " << f;
  }
}

// Each file's objects as ffmpeg reads them, by their hashes, from one run that also
// decodes every file with -xerror; errors gets what it printed ("exit N" without a message).
std::vector<std::vector<std::string>> ObjectHashes(const std::vector<fs::path>& files, std::string& errors) {
  std::string command = "ffmpeg -v error -nostdin -y -xerror";
  for (const auto& f : files) command += " -i " + testsupport::ShellQuote(f.string());
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string map = " -map " + std::to_string(i) + ":a";
    command += map + " -c copy -f framemd5 " + testsupport::ShellQuote(files[i].string() + ".md5") + map + " -f null -";
  }
  const auto result = testsupport::Run(command, true);
  errors = !result.output.empty() || result.exitCode == 0 ? result.output : "exit " + std::to_string(result.exitCode);
  std::vector<std::vector<std::string>> hashes(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    for (const auto& checksum : testsupport::ReadFrameChecksums(files[i].string() + ".md5")) {
      hashes[i].push_back(checksum.Hash);
    }
  }
  return hashes;
}

// Track 2 would run on into the second FILE, whose stream has another channel count or
// sample rate: it ends with the first FILE, and with add-gaps the second FILE's stretch
// before track 3 is track 3's pregap, so the four outputs hold both FILEs' objects in order,
// each once, and decode without an error.
TEST(WmaJointTools, ANextFileOfOtherSettingsEndsTheTrackAndWithGapsEveryObjectIsWrittenOnce) {
  REQUIRE_WMA_TOOLS();
  for (const char* other : {"-ac 1", "-ar 32000"}) {
    SCOPED_TRACE(other);
    testsupport::TempDir dir;
    const fs::path a = MakeTone(dir.path(), "a.wma", 5, "");
    const fs::path b = MakeTone(dir.path(), "b.wma", 4, other);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // Track 2 from 1.51 s (its pregap from 1.01 s) of the first FILE; track 3 from 1.51 s
    // (its pregap from 1.0 s) of the second, track 4 from 3.0 s.
    const SplitOutcome r =
        SplitSheet({{a, {{{1, 0}}, {{0, 76}, {1, 113}}}}, {b, {{{0, 75}, {1, 113}}, {{1, 225}}}}}, dir.path(), true);
    ASSERT_EQ(r.ByTrack.size(), 4u);
    for (const auto& o : r.ByTrack) ASSERT_FALSE(o.empty());
    std::vector<fs::path> files{a, b};
    files.insert(files.end(), r.ByTrack.begin(), r.ByTrack.end());
    std::string errors;
    const auto hashes = ObjectHashes(files, errors);
    EXPECT_EQ(errors, "");
    ASSERT_FALSE(hashes[0].empty());
    ASSERT_FALSE(hashes[1].empty());
    std::vector<std::string> both = hashes[0];
    both.insert(both.end(), hashes[1].begin(), hashes[1].end());
    std::vector<std::string> written;
    for (size_t i = 2; i < files.size(); ++i) {
      EXPECT_FALSE(hashes[i].empty()) << "track " << i - 1;
      written.insert(written.end(), hashes[i].begin(), hashes[i].end());
    }
    EXPECT_EQ(written.size(), both.size());
    const auto differs = std::mismatch(written.begin(), written.end(), both.begin(), both.end());
    EXPECT_TRUE(differs.first == written.end()) << "object " << differs.first - written.begin() << " of the outputs";
    // Track 2 is the first FILE's end, track 3 the second FILE's start.
    ASSERT_FALSE(hashes[3].empty());
    EXPECT_EQ(hashes[3].back(), hashes[0].back());
    ASSERT_FALSE(hashes[4].empty());
    EXPECT_EQ(hashes[4].front(), hashes[1].front());
  }
}

}  // namespace
