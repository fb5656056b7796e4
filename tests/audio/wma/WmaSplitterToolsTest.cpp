// The WMA splitter on files that ffmpeg and Windows Media encoders wrote, checked with
// ffprobe, ffmpeg and mutagen: every output is the run of source packets its cue
// predicts, with the source's times less the run's start, decodes without an error,
// starts at zero and lasts as long as its track, carries its tags, and has a header, data
// object and index that agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

// A source, made or found once for every case of the suite.
struct Source {
  fs::path Path;
  Probe Probed;
  int PacketBytes = 0;
  std::vector<int64_t> PacketStart;  // per ASF packet: its first object's time, milliseconds
  std::vector<int> PacketOf;         // per probed object: its ASF packet
  uint64_t Preroll = 0;
  double LongestMs = 0;              // the longest packet's audio
};

// One track of a test sheet: where its pregap and its INDEX 01 lie (seconds; no pregap
// below 0), placed inside packets by MidPacketFrame.
struct CueSpec {
  double Gap;
  double Start;
};

struct SourceCase {
  const char* Name;  // the tone made at test time, or a real-world file
  std::vector<CueSpec> Tracks;
};
void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.Name; }

testsupport::TempDir* MadeDir = nullptr;
std::map<std::string, std::unique_ptr<Source>>* Loaded = nullptr;

bool Load(const fs::path& path, Source& s) {
  s.Path = path;
  s.Probed = ProbeFile(path);
  const auto& packets = s.Probed.Packets;
  const auto bytes = testsupport::ReadBytes(path);
  const auto view = ViewAsf(bytes);
  if (packets.empty() || !view || view->DataPackets == 0) return false;
  s.PacketBytes = static_cast<int>((view->DataSize - 50) / view->DataPackets);
  for (const auto& o : view->HeaderObjects) {
    if (o.Guid == FilePropertiesGuid) s.Preroll = Le(bytes, o.At + 80, 8);
  }
  const int64_t first = static_cast<int64_t>(view->DataAt) + 50;
  for (const auto& p : packets) {
    const int k = static_cast<int>((p.Pos - first) / s.PacketBytes);
    s.PacketOf.push_back(k);
    if (static_cast<int>(s.PacketStart.size()) <= k) s.PacketStart.resize(k + 1, INT64_MAX);
    s.PacketStart[k] = std::min(s.PacketStart[k], p.Pts);
  }
  const int64_t end = s.PacketStart.front() + s.Probed.PacketSpan();
  for (size_t k = 0; k < s.PacketStart.size(); ++k) {
    const int64_t next = k + 1 < s.PacketStart.size() ? s.PacketStart[k + 1] : end;
    s.LongestMs = std::max(s.LongestMs, static_cast<double>(next - s.PacketStart[k]));
  }
  return true;
}

const Source* SourceFor(const std::string& name) {
  auto& slot = (*Loaded)[name];
  if (!slot) {
    slot = std::make_unique<Source>();
    const fs::path path = name == "tone" ? MakeTaggedTone(MadeDir->path(), "source.wma", 24)
                                         : testsupport::SharedFixtures() / name;
    if (path.empty() || !Load(path, *slot)) slot->Path.clear();
  }
  return slot->Path.empty() ? nullptr : slot.get();
}

class WmaSplitterTools : public ::testing::TestWithParam<SourceCase> {
protected:
  static void SetUpTestSuite() {
    MadeDir = new testsupport::TempDir;
    Loaded = new std::map<std::string, std::unique_ptr<Source>>;
  }
  static void TearDownTestSuite() {
    delete Loaded;
    delete MadeDir;
    Loaded = nullptr;
    MadeDir = nullptr;
  }
};

// The CD frame near `seconds` that lies farthest from every packet's start.
int MidPacketFrame(const Source& s, double seconds) {
  const auto& starts = s.PacketStart;
  int best = static_cast<int>(std::lround(seconds * 75));
  double bestDistance = -1;
  for (int f = best - 8; f <= best + 8; ++f) {
    const double ms = f * 1000.0 / 75;
    double distance = 1e9;
    for (int64_t t : starts) distance = std::min(distance, std::abs(ms - static_cast<double>(t - starts[0])));
    if (distance > bestDistance) bestDistance = distance, best = f;
  }
  return best;
}

// The first ASF packet that starts at or after a cue time in CD frames.
int PacketAt(const Source& s, int frames) {
  const auto& starts = s.PacketStart;
  const double ms = frames * 1000.0 / 75;
  for (size_t k = 0; k < starts.size(); ++k) {
    if (static_cast<double>(starts[k] - starts[0]) >= ms) return static_cast<int>(k);
  }
  return static_cast<int>(starts.size());
}

// The probed objects of ASF packets [first, end).
std::vector<ProbedPacket> ObjectsOfPackets(const Source& s, int first, int end) {
  std::vector<ProbedPacket> objects;
  for (size_t i = 0; i < s.Probed.Packets.size(); ++i) {
    const int k = s.PacketOf[i];
    if (k >= first && k < end) objects.push_back(s.Probed.Packets[i]);
  }
  return objects;
}

std::vector<std::string> Hashes(const std::vector<ProbedPacket>& packets) {
  std::vector<std::string> hashes;
  for (const auto& p : packets) hashes.push_back(p.Hash);
  return hashes;
}

// Header, data object and index of an output, against each other and the probed packets.
void ExpectConsistentFile(const Source& s, const fs::path& output, const Probe& probe, std::set<std::string>& fileIds) {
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
  EXPECT_EQ(view->DataSize, 50 + packets * static_cast<uint64_t>(s.PacketBytes));
  const uint64_t play = Le(bytes, fp + 64, 8), send = Le(bytes, fp + 72, 8);
  EXPECT_EQ(Le(bytes, fp + 80, 8), s.Preroll);
  EXPECT_EQ(play, send + s.Preroll * 10000);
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
    const auto k = static_cast<size_t>((p.Pos - firstPacket) / s.PacketBytes);
    if (k < starts.size()) starts[k] = std::min(starts[k], p.Pts);
  }
  for (uint64_t i = 0; i < entries; ++i) {
    size_t holder = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
      if (starts[k] <= static_cast<int64_t>(i * 1000)) holder = k;
    }
    EXPECT_EQ(Le(bytes, index.At + 50 + 4 * i, 4), holder * static_cast<uint64_t>(s.PacketBytes)) << "entry " << i;
  }
}

// One split per gap mode, then one decoding and one mutagen run over all outputs.
TEST_P(WmaSplitterTools, TracksAreRunsOfSourcePacketsWithAndWithoutGaps) {
  REQUIRE_WMA_TOOLS();
  const SourceCase& c = GetParam();
  if (std::string(c.Name) != "tone" && testsupport::SharedFixtures().empty()) GTEST_SKIP() << "no shared fixtures";
  const Source* source = SourceFor(c.Name);
  ASSERT_TRUE(source) << c.Name;
  const Source& s = *source;
  const size_t count = c.Tracks.size();
  std::vector<int> gap(count), start(count);
  SheetFile sheet{s.Path, {}};
  for (size_t i = 0; i < count; ++i) {
    start[i] = MidPacketFrame(s, c.Tracks[i].Start);
    gap[i] = c.Tracks[i].Gap < 0 ? start[i] : MidPacketFrame(s, c.Tracks[i].Gap);
    std::vector<std::pair<int, int>> indexes;
    if (gap[i] != start[i]) indexes.push_back({0, gap[i]});
    indexes.push_back({1, start[i]});
    sheet.Tracks.push_back(indexes);
  }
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
  ASSERT_EQ(outputs.size(), 2 * count);
  EXPECT_EQ(DecodeErrors(outputs), "");
  const auto attributes = MutagenAttributes(outputs);

  const int total = static_cast<int>(s.PacketStart.size());
  const double sourceMs = s.Probed.Duration * 1000;
  for (size_t mode = 0; mode < 2; ++mode) {
    const bool addGaps = gapModes[mode];
    SCOPED_TRACE(addGaps ? "add gaps" : "no gaps");
    std::set<std::string> fileIds;
    std::vector<std::string> joined;
    for (size_t i = 0; i < count; ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      const int from = addGaps ? gap[i] : start[i];
      const bool last = i + 1 == count;
      const int first = i == 0 ? 0 : PacketAt(s, from), end = last ? total : PacketAt(s, gap[i + 1]);
      const double startMs = i == 0 ? 0 : from * 1000.0 / 75, endMs = last ? sourceMs : gap[i + 1] * 1000.0 / 75;
      const size_t at = count * mode + i;
      Probe probe = ProbeFile(outputs[at]);
      ASSERT_TRUE(probe.Ok);
      const auto expected = ObjectsOfPackets(s, first, end);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(Hashes(probe.Packets), Hashes(expected));
      // The source's times, less the run's first.
      for (size_t k = 0; k < std::min(probe.Packets.size(), expected.size()); ++k) {
        EXPECT_EQ(probe.Packets[k].Pts, expected[k].Pts - expected[0].Pts) << "object " << k;
      }
      const auto hashes = Hashes(probe.Packets);
      joined.insert(joined.end(), hashes.begin(), hashes.end());
      EXPECT_NEAR(probe.StartTime, 0.0, 0.001);
      EXPECT_NEAR(probe.Duration * 1000, endMs - startMs, s.LongestMs);
      const std::string number = (i < 9 ? "0" : "") + std::to_string(i + 1);
      const std::string title = "Track " + number;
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
        EXPECT_NEAR(std::atof(a["length"].c_str()) * 1000, endMs - startMs, s.LongestMs);
      }
      ExpectConsistentFile(s, outputs[at], probe, fileIds);
    }
    if (addGaps) {
      EXPECT_EQ(joined, Hashes(s.Probed.Packets));
    }
  }
}

// The tone from ffmpeg, and the two files from Windows Media encoders, whose send times do
// not follow the audio.
const SourceCase Cases[] = {
    {"tone", {{-1, 0}, {5.3, 6.1}, {-1, 11.7}, {16.9, 17.6}}},
    {"wmfsdk9-128k.wma", {{-1, 0}, {3.3, 4.1}, {-1, 7.7}, {10.5, 11.2}}},
    {"wmfsdk10-pro.wma", {{-1, 0}, {0.6, 1.2}}},
};

INSTANTIATE_TEST_SUITE_P(Sources, WmaSplitterTools, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                           return testsupport::FixtureTestName(info.param.Name);
                         });

// A track of one packet, inside the file and at its end (the packet that ends the audio),
// in the tone and in every real file: each decodes without an error, as that packet of the
// source.
TEST(WmaSplitterToolsOnePacket, ATrackOfOnePacketDecodesCleanlyInsideAndAtTheEnd) {
  REQUIRE_WMA_TOOLS();
  testsupport::TempDir dir;
  std::vector<std::string> names = {"tone"};
  for (const std::string& name : testsupport::SharedFixtureNames(".wma")) names.push_back(name);
  std::vector<fs::path> outputs;
  std::vector<std::vector<std::string>> expected;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Source s;
    const fs::path path = name == "tone" ? MakeTone(dir.path(), "tone.wma", 6, "") : testsupport::SharedFixtures() / name;
    // A file that ffprobe cannot list packets of is not one to check here.
    if (path.empty() || !Load(path, s)) continue;
    const int total = static_cast<int>(s.PacketStart.size());
    if (total < 2) continue;
    // The CD frame in the middle of packet k; -1 when none lies well inside it. A track
    // that starts there holds the packets from k + 1 on.
    const auto inside = [&s](int k) {
      if (k < 0) return -1;
      const double from = static_cast<double>(s.PacketStart[static_cast<size_t>(k)] - s.PacketStart[0]);
      const double to = static_cast<double>(s.PacketStart[static_cast<size_t>(k) + 1] - s.PacketStart[0]);
      const int frame = static_cast<int>(std::lround((from + to) / 2 * 75 / 1000));
      const double ms = frame * 1000.0 / 75;
      return ms > from + 2 && ms < to - 2 ? frame : -1;
    };
    // Tracks that hold packet `middle` alone and the last packet alone, where the file has
    // packets enough.
    const int middle = total / 2;
    const bool both = middle - 1 > 0 && middle < total - 2 && inside(middle - 1) >= 0 && inside(middle) >= 0;
    if (inside(total - 2) < 0) continue;
    SheetFile sheet{s.Path, {{{1, 0}}}};
    if (both) sheet.Tracks.insert(sheet.Tracks.end(), {{{1, inside(middle - 1)}}, {{1, inside(middle)}}});
    sheet.Tracks.push_back({{1, inside(total - 2)}});
    const fs::path folder = dir / testsupport::FixtureTestName(name);
    fs::create_directories(folder);
    const SplitOutcome result = SplitSheet({sheet}, folder, false);
    ASSERT_EQ(result.ByTrack.size(), sheet.Tracks.size());
    std::vector<std::pair<size_t, int>> single = {{sheet.Tracks.size() - 1, total - 1}};
    if (both) single.push_back({1, middle});
    for (const auto& [track, packet] : single) {
      ASSERT_FALSE(result.ByTrack[track].empty()) << track;
      outputs.push_back(result.ByTrack[track]);
      expected.push_back(Hashes(ObjectsOfPackets(s, packet, packet + 1)));
    }
  }
  if (outputs.empty()) GTEST_SKIP() << "no file with packets a sheet can tell apart";
  EXPECT_EQ(DecodeErrors(outputs), "");
  for (size_t i = 0; i < outputs.size(); ++i) EXPECT_EQ(Hashes(ProbeFile(outputs[i]).Packets), expected[i]) << outputs[i];
}

}  // namespace
