// The WMA splitter on hand-made files: the header, data object and index it writes, the
// times it moves, tracks across FILE entries, and damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "audio/wma/WMA_Packet.h"
#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

struct Output {
  std::vector<uint8_t> Bytes;
  AsfView View;
  size_t FileProperties = 0;
};

Output Load(const fs::path& path) {
  Output o;
  o.Bytes = testsupport::ReadBytes(path);
  auto view = ViewAsf(o.Bytes);
  if (view) o.View = *view;
  for (const auto& x : o.View.HeaderObjects) {
    if (x.Guid == FilePropertiesGuid) o.FileProperties = x.At;
  }
  return o;
}

fs::path WriteSynth(const testsupport::TempDir& dir, const std::string& name, const SynthAsf& options) {
  const auto path = dir / name;
  testsupport::WriteBytes(path, MakeAsf(options).Bytes);
  return path;
}

// The send time and first presentation time of an output's packet k.
std::pair<uint32_t, uint32_t> PacketTimes(const Output& o, uint64_t k, int packetSize) {
  const size_t at = o.View.DataAt + 50 + k * static_cast<size_t>(packetSize);
  const auto head = ParsePacketHead(o.Bytes.data() + at, static_cast<size_t>(packetSize));
  if (!head) return {~0u, ~0u};
  // The synthetic packets' one payload: stream, object number, offset, replicated length,
  // the object's size, then its time.
  return {head->SendTime, static_cast<uint32_t>(Le(o.Bytes, at + head->PayloadsAt + 7 + 4, 4))};
}

TEST(WmaSplitter, OutputsStartAtZeroAndKeepThePreroll) {
  testsupport::TempDir dir;
  SynthAsf o;
  o.Packets = 50;
  o.SendStep = 100;
  o.FirstSend = 700;
  o.Preroll = 3100;
  const auto source = WriteSynth(dir, "s.wma", o);
  // Tracks at 0 and 2.05 s: packets 0-20 and 21-49.
  const SplitOutcome r = SplitSheet({{source, {{{1, 0}}, {{1, 154}}}}}, dir.path(), false);
  ASSERT_FALSE(r.ByTrack[1].empty());
  std::set<std::string> ids;
  const uint64_t counts[2] = {21, 29};
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    const Output out = Load(r.ByTrack[t]);
    ASSERT_NE(out.FileProperties, 0u);
    EXPECT_EQ(out.View.DataPackets, counts[t]);
    EXPECT_EQ(Le(out.Bytes, out.FileProperties + 56, 8), counts[t]);
    const uint64_t trackMs = t == 0 ? 2100 : 28 * 100 + 50;
    EXPECT_EQ(Le(out.Bytes, out.FileProperties + 72, 8), trackMs * 10000);
    EXPECT_EQ(Le(out.Bytes, out.FileProperties + 64, 8), (trackMs + 3100) * 10000);
    EXPECT_EQ(Le(out.Bytes, out.FileProperties + 80, 8), 3100u);
    for (uint64_t k : {uint64_t{0}, uint64_t{1}, counts[t] - 1}) {
      const auto [send, pts] = PacketTimes(out, k, o.PacketSize);
      EXPECT_EQ(send, k * 100);
      EXPECT_EQ(pts, k * 100 + 3100);
    }
    const std::string id = GuidText(out.Bytes.data() + out.FileProperties + 24);
    EXPECT_EQ(GuidText(out.Bytes.data() + out.View.DataAt + 24), id);
    EXPECT_TRUE(ids.insert(id).second);
    EXPECT_EQ(id[14], '4');  // a random GUID: version 4, variant 10
    EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
    EXPECT_EQ(out.View.HeaderSize, out.View.DataAt);
    EXPECT_EQ(Le(out.Bytes, out.FileProperties + 40, 8), out.Bytes.size());
    // A fresh creation date, not the source's.
    EXPECT_GT(Le(out.Bytes, out.FileProperties + 48, 8), 0x01D0000000000000ull);
  }
}

TEST(WmaSplitter, HeaderObjectsWithAndWithoutTags) {
  testsupport::TempDir dir;
  SynthAsf o;
  const auto kept = AsfObject("86D15240-311D-11D0-A3A4-00A0C90348F6", std::vector<uint8_t>(10, 1));
  o.ExtraObjects = {ContentDescription(u"Source", u"Someone"), kept};
  const auto source = WriteSynth(dir, "s.wma", o);
  for (bool withTags : {false, true}) {
    SCOPED_TRACE(withTags);
    testsupport::TempDir out;
    const SplitOutcome r = SplitSheet({{source, {{{1, 0}}}}}, out.path(), false, [&](int i, ANY_Tags& tags) {
      TestTrackTags(i, tags);
      tags.WriteWma = withTags;
    });
    ASSERT_FALSE(r.ByTrack[0].empty());
    const Output x = Load(r.ByTrack[0]);
    std::vector<std::string> guids;
    for (const auto& h : x.View.HeaderObjects) guids.push_back(h.Guid);
    std::vector<std::string> expected = {FilePropertiesGuid, StreamPropertiesGuid};
    if (withTags) expected.insert(expected.end(), {ContentDescriptionGuid, ExtendedContentDescriptionGuid});
    expected.insert(expected.end(), {"86D15240-311D-11D0-A3A4-00A0C90348F6", PaddingGuid});
    EXPECT_EQ(guids, expected);
    EXPECT_EQ(x.View.HeaderCount, expected.size());
    EXPECT_EQ(x.View.HeaderObjects.back().Size, 8192u);
    // The source's title never reaches an output.
    const std::vector<uint8_t> source16 = {'S', 0, 'o', 0, 'u', 0, 'r', 0, 'c', 0, 'e', 0};
    EXPECT_EQ(std::search(x.Bytes.begin(), x.Bytes.end(), source16.begin(), source16.end()), x.Bytes.end());
    auto reader = OpenWma(r.ByTrack[0]);
    ASSERT_TRUE(reader->IsOpen);
    EXPECT_EQ(reader->GetTags().Title, withTags ? u"Track 01" : u"");
  }
}

struct IndexCase {
  const char* what;
  int packets;
  uint32_t step;
  uint16_t lastField;
  std::vector<uint32_t> entries;  // packets named by the first entries
  uint64_t entryCount;
};

TEST(WmaSplitter, IndexNamesThePacketHoldingEachSecond) {
  const IndexCase cases[] = {
      {"2.5 seconds in packets of 250 ms", 10, 250, 250, {0, 4, 8}, 3},
      {"packets of 300 ms", 10, 300, 300, {0, 3, 6}, 3},
      // 200 packets of 100 s would want 20000 entries.
      {"capped at 16384 entries", 200, 100000, 100, {0, 0, 0}, 16384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    SynthAsf o;
    o.Packets = c.packets;
    o.SendStep = c.step;
    o.DurationField = c.lastField;
    const auto source = WriteSynth(dir, "s.wma", o);
    const SplitOutcome r = SplitSheet({{source, {{{1, 0}}}}}, dir.path(), false);
    ASSERT_FALSE(r.ByTrack[0].empty());
    const Output x = Load(r.ByTrack[0]);
    ASSERT_EQ(x.View.After.size(), 1u);
    const auto& index = x.View.After[0];
    EXPECT_EQ(index.Guid, IndexGuid);
    EXPECT_EQ(index.Size, 50 + 4 * c.entryCount);
    EXPECT_EQ(Le(x.Bytes, index.At + 24, 4), 1000u);
    EXPECT_EQ(Le(x.Bytes, index.At + 38, 4), c.entryCount);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(Le(x.Bytes, index.At + 50 + 4 * i, 4), c.entries[i] * static_cast<uint64_t>(o.PacketSize)) << i;
    }
  }
}

TEST(WmaSplitter, ATrackGoesOnIntoTheNextFileOnlyWhenItsPacketsMatch) {
  for (bool matching : {true, false}) {
    SCOPED_TRACE(matching);
    testsupport::TempDir dir;
    SynthAsf a;
    a.Packets = 30;  // 3 s
    SynthAsf b = a;
    b.Seed = 99;
    b.FirstSend = 5000;
    if (!matching) b.PacketSize = 300;
    const auto first = WriteSynth(dir, "a.wma", a), second = WriteSynth(dir, "b.wma", b);
    // Track 2 starts at 2 s in the first FILE and ends 1 s into the second; track 3 follows.
    const SplitOutcome r = SplitSheet({{first, {{{1, 0}}, {{1, 150}}}}, {second, {{{1, 75}}}}}, dir.path(), false);
    ASSERT_FALSE(r.ByTrack[1].empty());
    const Output x = Load(r.ByTrack[1]);
    EXPECT_EQ(x.View.DataPackets, matching ? 20u : 10u);
    if (matching) {
      // The second FILE's packets follow on the output's clock.
      const auto [send, pts] = PacketTimes(x, 10, a.PacketSize);
      EXPECT_EQ(send, 950u);  // after the first FILE's last packet of 50 ms
      EXPECT_EQ(pts, 950 + 1000u);
      EXPECT_DOUBLE_EQ(OpenWma(r.ByTrack[1])->GetDuration(), 950 + 9 * 100 + 50);
    }
  }
}

TEST(WmaSplitter, ADataObjectCutShortEndsItsLastTrackEarly) {
  testsupport::TempDir dir;
  SynthAsf o;
  auto bytes = MakeAsf(o).Bytes;
  bytes.resize(bytes.size() - 450);
  const auto source = dir / "s.wma";
  testsupport::WriteBytes(source, bytes);
  const SplitOutcome r = SplitSheet({{source, {{{1, 0}}, {{1, 75}}}}}, dir.path(), false);
  EXPECT_FALSE(r.ByTrack[0].empty());
  // The track that holds the cut is written up to it, and says so.
  EXPECT_FALSE(r.ByTrack[1].empty());
  bool damaged = false;
  for (const auto& report : r.Reports) damaged = damaged || report.Status == SplitStatus::Damaged;
  EXPECT_TRUE(damaged);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 3u);  // the source and both tracks
}

}  // namespace
