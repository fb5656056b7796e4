// The WMA splitter on files that ffmpeg wrote, checked with ffprobe, ffmpeg and mutagen:
// every output is the run of source packets its cue predicts, decodes without an error,
// starts at zero and lasts as long as its track, carries its tags, and has a header, data
// object and index that agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

constexpr int PacketBytes = 1000;
constexpr double PacketMs = 93;  // the longest packet of the tone

// The source, made once for every case of the suite.
struct Source {
  testsupport::TempDir Dir;
  fs::path Path;
  Probe Probed;
  std::vector<int64_t> PacketStart;  // per ASF packet: its first object's time, milliseconds
  std::vector<int> PacketOf;         // per probed object: its ASF packet
  uint64_t Preroll = 0;
};

Source* TheSource = nullptr;

class WmaSplitterTools : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!testsupport::HaveTool("ffmpeg") || !testsupport::HaveTool("ffprobe")) return;
    TheSource = new Source;
    TheSource->Path = MakeTaggedTone(TheSource->Dir.path(), "source.wma", 24);
    if (TheSource->Path.empty()) return;
    TheSource->Probed = ProbeFile(TheSource->Path);
    const auto& packets = TheSource->Probed.Packets;
    if (packets.empty()) return;
    int64_t first = packets.front().Pos;
    for (const auto& p : packets) first = std::min(first, p.Pos);
    for (const auto& p : packets) {
      const int k = static_cast<int>((p.Pos - first) / PacketBytes);
      TheSource->PacketOf.push_back(k);
      if (static_cast<int>(TheSource->PacketStart.size()) <= k) TheSource->PacketStart.resize(k + 1, INT64_MAX);
      TheSource->PacketStart[k] = std::min(TheSource->PacketStart[k], p.Pts);
    }
    const auto bytes = testsupport::ReadBytes(TheSource->Path);
    if (auto view = ViewAsf(bytes)) {
      for (const auto& o : view->HeaderObjects) {
        if (o.Guid == FilePropertiesGuid) TheSource->Preroll = Le(bytes, o.At + 80, 8);
      }
    }
  }
  static void TearDownTestSuite() {
    delete TheSource;
    TheSource = nullptr;
  }
};

// The CD frame near `seconds` that lies farthest from every packet's start.
int MidPacketFrame(double seconds) {
  const auto& starts = TheSource->PacketStart;
  int best = static_cast<int>(std::lround(seconds * 75));
  double bestDistance = -1;
  for (int f = best - 8; f <= best + 8; ++f) {
    const double ms = f * 1000.0 / 75;
    double distance = 1e9;
    for (int64_t s : starts) distance = std::min(distance, std::abs(ms - static_cast<double>(s)));
    if (distance > bestDistance) bestDistance = distance, best = f;
  }
  return best;
}

// The first ASF packet that starts at or after a cue time in CD frames.
int PacketAt(int frames) {
  const auto& starts = TheSource->PacketStart;
  const double ms = frames * 1000.0 / 75;
  for (size_t k = 0; k < starts.size(); ++k) {
    if (static_cast<double>(starts[k] - starts[0]) >= ms) return static_cast<int>(k);
  }
  return static_cast<int>(starts.size());
}

std::vector<std::string> HashesOfPackets(int first, int end) {
  std::vector<std::string> hashes;
  for (size_t i = 0; i < TheSource->Probed.Packets.size(); ++i) {
    const int k = TheSource->PacketOf[i];
    if (k >= first && k < end) hashes.push_back(TheSource->Probed.Packets[i].Hash);
  }
  return hashes;
}

std::vector<std::string> Hashes(const Probe& probe) {
  std::vector<std::string> hashes;
  for (const auto& p : probe.Packets) hashes.push_back(p.Hash);
  return hashes;
}

// Header, data object and index of an output, against each other and the probed packets.
void ExpectConsistentFile(const fs::path& output, const Probe& probe, std::set<std::string>& fileIds) {
  const auto bytes = testsupport::ReadBytes(output);
  const auto view = ViewAsf(bytes);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->HeaderSize, view->DataAt);
  EXPECT_EQ(view->HeaderCount, view->HeaderObjects.size());
  size_t fp = 0;
  int tagObjects = 0;
  for (const auto& o : view->HeaderObjects) {
    if (o.Guid == FilePropertiesGuid) fp = o.At;
    tagObjects += o.Guid == ContentDescriptionGuid || o.Guid == ExtendedContentDescriptionGuid;
  }
  EXPECT_EQ(tagObjects, 2);
  ASSERT_NE(fp, 0u);
  EXPECT_EQ(Le(bytes, fp + 16, 8), 104u);
  EXPECT_EQ(Le(bytes, fp + 40, 8), bytes.size());
  const uint64_t packets = Le(bytes, fp + 56, 8);
  EXPECT_EQ(packets, view->DataPackets);
  EXPECT_EQ(view->DataSize, 50 + packets * PacketBytes);
  const uint64_t play = Le(bytes, fp + 64, 8), send = Le(bytes, fp + 72, 8);
  EXPECT_EQ(Le(bytes, fp + 80, 8), TheSource->Preroll);
  EXPECT_EQ(play, send + TheSource->Preroll * 10000);
  const std::string id = GuidText(bytes.data() + fp + 24);
  EXPECT_EQ(GuidText(bytes.data() + view->DataAt + 24), id);
  EXPECT_TRUE(fileIds.insert(id).second) << "file ID " << id << " repeated";

  // One index entry a second of the track, each naming the packet that holds its time.
  ASSERT_EQ(view->After.size(), 1u);
  const auto& index = view->After[0];
  EXPECT_EQ(index.Guid, IndexGuid);
  const uint64_t entries = (send / 10000 + 999) / 1000;
  EXPECT_EQ(index.Size, 50 + 4 * entries);
  ASSERT_EQ(Le(bytes, index.At + 38, 4), entries);
  std::vector<int64_t> starts(packets, INT64_MAX);
  const int64_t firstPacket = static_cast<int64_t>(view->DataAt) + 50;
  for (const auto& p : probe.Packets) {
    const auto k = static_cast<size_t>((p.Pos - firstPacket) / PacketBytes);
    if (k < starts.size()) starts[k] = std::min(starts[k], p.Pts);
  }
  for (uint64_t i = 0; i < entries; ++i) {
    size_t holder = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
      if (starts[k] <= static_cast<int64_t>(i * 1000)) holder = k;
    }
    EXPECT_EQ(Le(bytes, index.At + 50 + 4 * i, 4), holder * PacketBytes) << "entry " << i;
  }
}

// One split per gap mode, then one decoding and one mutagen run over all eight outputs.
TEST_F(WmaSplitterTools, FourTracksAreRunsOfSourcePacketsWithAndWithoutGaps) {
  REQUIRE_WMA_TOOLS();
  ASSERT_TRUE(TheSource && !TheSource->Path.empty() && !TheSource->Probed.Packets.empty());
  const int t2gap = MidPacketFrame(5.3), t2 = MidPacketFrame(6.1), t3 = MidPacketFrame(11.7),
            t4gap = MidPacketFrame(16.9), t4 = MidPacketFrame(17.6);
  const SheetFile sheet{TheSource->Path, {{{1, 0}}, {{0, t2gap}, {1, t2}}, {{1, t3}}, {{0, t4gap}, {1, t4}}}};
  testsupport::TempDir out;
  const bool gapModes[2] = {false, true};
  std::vector<fs::path> outputs;
  for (const bool addGaps : gapModes) {
    const fs::path folder = out / (addGaps ? "gaps" : "plain");
    fs::create_directories(folder);
    const SplitOutcome result = SplitSheet({sheet}, folder, addGaps);
    for (const auto& o : result.ByTrack) {
      ASSERT_FALSE(o.empty()) << (addGaps ? "gaps" : "plain");
      outputs.push_back(o);
    }
  }
  ASSERT_EQ(outputs.size(), 8u);
  EXPECT_EQ(DecodeErrors(outputs), "");
  const auto attributes = MutagenAttributes(outputs);

  const int total = static_cast<int>(TheSource->PacketStart.size());
  const double sourceMs = TheSource->Probed.Duration * 1000;
  for (size_t mode = 0; mode < 2; ++mode) {
    const bool addGaps = gapModes[mode];
    SCOPED_TRACE(addGaps ? "add gaps" : "no gaps");
    const int starts[4] = {0, PacketAt(addGaps ? t2gap : t2), PacketAt(t3), PacketAt(addGaps ? t4gap : t4)};
    const int ends[4] = {PacketAt(t2gap), PacketAt(t3), PacketAt(t4gap), total};
    const double startMs[4] = {0, (addGaps ? t2gap : t2) * 1000.0 / 75, t3 * 1000.0 / 75,
                               (addGaps ? t4gap : t4) * 1000.0 / 75};
    const double endMs[4] = {t2gap * 1000.0 / 75, t3 * 1000.0 / 75, t4gap * 1000.0 / 75, sourceMs};
    std::set<std::string> fileIds;
    std::vector<std::string> joined;
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      const size_t at = 4 * mode + static_cast<size_t>(i);
      Probe probe = ProbeFile(outputs[at]);
      ASSERT_TRUE(probe.Ok);
      const auto hashes = Hashes(probe);
      EXPECT_EQ(hashes, HashesOfPackets(starts[i], ends[i]));
      joined.insert(joined.end(), hashes.begin(), hashes.end());
      EXPECT_NEAR(probe.StartTime, 0.0, PacketMs / 1000);
      EXPECT_NEAR(probe.Duration * 1000, endMs[i] - startMs[i], PacketMs);
      const std::string title = "Track 0" + std::to_string(i + 1);
      EXPECT_EQ(probe.Tags["title"], title);
      EXPECT_EQ(probe.Tags["artist"], "Korvalin Test");
      EXPECT_EQ(probe.Tags["album"], "Cut Along");
      EXPECT_EQ(probe.Tags["track"], std::to_string(i + 1));
      if (!testsupport::MutagenPython().empty()) {
        auto a = attributes[at];
        EXPECT_EQ(a["Title"], title);
        EXPECT_EQ(a["Author"], "Korvalin Test");
        EXPECT_EQ(a["WM/AlbumTitle"], "Cut Along");
        EXPECT_EQ(a["WM/TrackNumber"], std::to_string(i + 1));
        EXPECT_EQ(a["WM/Year"], "2024");
        EXPECT_NEAR(std::atof(a["length"].c_str()) * 1000, endMs[i] - startMs[i], PacketMs);
      }
      ExpectConsistentFile(outputs[at], probe, fileIds);
    }
    if (addGaps) {
      EXPECT_EQ(joined, Hashes(TheSource->Probed));
    }
  }
}

}  // namespace
