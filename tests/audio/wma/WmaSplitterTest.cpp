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

// Packets sent 100 ms apart whose audio begins at 10 x k x k ms: the audio decides. A cue
// at 0.5 s lies in packet 7 (490-640 ms), which stays with track 1; track 2 begins with
// packet 8, whose times become the output's zero.
TEST(WmaSplitter, PresentationTimesNotSendTimesPlaceTheCut) {
  testsupport::TempDir dir;
  SynthAsf o;
  o.Preroll = 2000;
  auto file = MakeAsf(o);
  for (int k = 0; k < o.Packets; ++k) {
    const size_t pts = file.FirstPacketAt + static_cast<size_t>(k * o.PacketSize) + 23;
    PutLe(file.Bytes, pts, static_cast<uint64_t>(2000 + 10 * k * k), 4);
  }
  const uint64_t lastStart = 10 * 19 * 19;
  PutLe(file.Bytes, file.FilePropertiesAt + 64, (lastStart + 350 + 2000) * 10000, 8);
  const auto source = dir / "s.wma";
  testsupport::WriteBytes(source, file.Bytes);
  EXPECT_DOUBLE_EQ(OpenWma(source)->GetDuration(), lastStart + 350);
  const SplitOutcome r = SplitSheet({{source, {{{1, 0}}, {{1, 38}}}}}, dir.path(), false);
  ASSERT_FALSE(r.ByTrack[1].empty());
  const Output first = Load(r.ByTrack[0]), second = Load(r.ByTrack[1]);
  EXPECT_EQ(first.View.DataPackets, 8u);
  EXPECT_EQ(second.View.DataPackets, 12u);
  const auto [send, pts] = PacketTimes(second, 0, o.PacketSize);
  EXPECT_EQ(pts, 2000u);
  EXPECT_EQ(send, 800u - 640u);
  EXPECT_EQ(PacketTimes(second, 1, o.PacketSize).second, 2000u + 810 - 640);
  EXPECT_DOUBLE_EQ(OpenWma(r.ByTrack[1])->GetDuration(), lastStart + 350 - 640);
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
      // The second FILE's tenth packet lasts until its eleventh begins.
      EXPECT_DOUBLE_EQ(OpenWma(r.ByTrack[1])->GetDuration(), 950 + 10 * 100);
    }
  }
}

// 20 packets of 100 ms; 4.5 packets cut off leave 15 whole ones, the last ending at 1.5 s.
TEST(WmaSplitter, ADataObjectCutShortEndsTheTrackThatHoldsTheCutAsDamaged) {
  testsupport::TempDir dir;
  SynthAsf o;
  auto bytes = MakeAsf(o).Bytes;
  bytes.resize(bytes.size() - 900);
  const auto source = dir / "s.wma";
  testsupport::WriteBytes(source, bytes);
  const SplitOutcome r = SplitSheet({{source, {{{1, 0}}, {{1, 75}}, {{1, 135}}}}}, dir.path(), false);
  EXPECT_EQ(splitsheet::StatusOf(r.Reports, 0), static_cast<int>(SplitStatus::Ok));
  EXPECT_EQ(splitsheet::StatusOf(r.Reports, 1), static_cast<int>(SplitStatus::Damaged));
  bool endsEarly = false;
  for (const auto& report : r.Reports) {
    if (report.Status == SplitStatus::Damaged) {
      EXPECT_EQ(report.Detail, u"audio ends early at 0.50 s");  // of the track, from 1 s
    }
    endsEarly = endsEarly || (report.Status == SplitStatus::AudioEndsEarly && report.TrackIndex == 2);
  }
  EXPECT_TRUE(endsEarly);
  ASSERT_FALSE(r.ByTrack[1].empty());
  EXPECT_TRUE(r.ByTrack[2].empty());
  const Output x = Load(r.ByTrack[1]);
  EXPECT_EQ(x.View.DataPackets, 5u);
  EXPECT_EQ(Le(x.Bytes, x.FileProperties + 56, 8), 5u);
  EXPECT_EQ(Le(x.Bytes, x.FileProperties + 40, 8), x.Bytes.size());
  auto reader = OpenWma(r.ByTrack[1]);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_FALSE(reader->Scan(false));  // whole
  EXPECT_DOUBLE_EQ(reader->GetDuration(), 500);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 3u);  // the source and tracks 1 and 2
}

// Packets of 100 ms: a track from 1.02 to 1.05 s holds no packet's start, so it has nothing
// to copy and fails with a row; the next track starts with the packet at 1.1 s.
TEST(WmaSplitter, ATrackThatHoldsNoPacketStartIsNotWritten) {
  testsupport::TempDir dir;
  SynthAsf o;
  const auto source = WriteSynth(dir, "s.wma", o);
  const SplitOutcome r = SplitSheet({{source, {{{1, 0}}, {{1, 76}}, {{1, 79}}}}}, dir.path(), false);
  EXPECT_EQ(splitsheet::StatusOf(r.Reports, 1), static_cast<int>(SplitStatus::InputDamaged));
  // Its row says why: nothing of a sound file is damaged.
  const auto report = std::find_if(r.Reports.begin(), r.Reports.end(),
                                   [](const Audio_SplitReport& each) { return each.OverallIndex == 1; });
  ASSERT_NE(report, r.Reports.end());
  EXPECT_EQ(report->Detail, u"it lies inside one packet of its file, which the track before holds");
  EXPECT_TRUE(r.ByTrack[1].empty());
  ASSERT_FALSE(r.ByTrack[0].empty());
  ASSERT_FALSE(r.ByTrack[2].empty());
  EXPECT_EQ(Load(r.ByTrack[0]).View.DataPackets, 11u);
  EXPECT_EQ(Load(r.ByTrack[2]).View.DataPackets, 9u);
}

// Packets 8-10 of 20 cannot be parsed: copied as they are into track 2, which is told as
// damaged (times of the track, from 0.6 s); the clock runs on from the next whole packet, so track 3 starts where it should.
TEST(WmaSplitter, DamagedPacketsAreCopiedAndTold) {
  testsupport::TempDir dir;
  SynthAsf o;
  auto file = MakeAsf(o);
  const size_t first = file.FirstPacketAt + 8 * static_cast<size_t>(o.PacketSize);
  std::fill(file.Bytes.begin() + static_cast<std::ptrdiff_t>(first),
            file.Bytes.begin() + static_cast<std::ptrdiff_t>(first + 3 * static_cast<size_t>(o.PacketSize)), 0);
  const auto source = dir / "s.wma";
  testsupport::WriteBytes(source, file.Bytes);
  {
    auto reader = OpenWma(source);
    EXPECT_TRUE(reader->Scan(false));
    EXPECT_EQ(reader->DamagedPackets, 3u);
    EXPECT_DOUBLE_EQ(reader->GetDuration(), 19 * 100 + 50);
  }
  const SplitOutcome r = SplitSheet({{source, {{{1, 0}}, {{1, 45}}, {{1, 105}}}}}, dir.path(), false);
  const int statuses[3] = {static_cast<int>(SplitStatus::Ok), static_cast<int>(SplitStatus::Damaged),
                           static_cast<int>(SplitStatus::Ok)};
  const uint64_t packets[3] = {6, 8, 6};
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(splitsheet::StatusOf(r.Reports, t), statuses[t]);
    ASSERT_FALSE(r.ByTrack[static_cast<size_t>(t)].empty());
    const Output x = Load(r.ByTrack[static_cast<size_t>(t)]);
    EXPECT_EQ(x.View.DataPackets, packets[t]);
  }
  for (const auto& report : r.Reports) {
    if (report.Status == SplitStatus::Damaged) {
      EXPECT_EQ(report.Detail, u"3 packets (600 bytes) damaged at 0.20-0.50 s");
    }
  }
  // The damaged packets are the source's bytes.
  const Output middle = Load(r.ByTrack[1]);
  const size_t at = middle.View.DataAt + 50 + 2 * static_cast<size_t>(o.PacketSize);
  EXPECT_TRUE(std::all_of(middle.Bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          middle.Bytes.begin() + static_cast<std::ptrdiff_t>(at + 3 * static_cast<size_t>(o.PacketSize)),
                          [](uint8_t b) { return b == 0; }));
}

}  // namespace
