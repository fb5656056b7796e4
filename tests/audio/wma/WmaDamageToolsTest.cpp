// A WMA source made by ffmpeg, cut short at 60 % and with a damaged stretch in its middle
// track: what the source holds is copied as it is, the damaged track is written and told
// with what and where, the other tracks are the source's exact runs of packets, and every
// output decodes as far as its packets are sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

constexpr int PacketBytes = 1000;  // as MakeTone writes them

// The hashes of the source's objects in packets [first, end).
std::vector<std::string> HashesIn(const Probe& probe, size_t firstPacketAt, size_t first, size_t end) {
  std::vector<std::string> hashes;
  for (const auto& p : probe.Packets) {
    const size_t k = static_cast<size_t>(p.Pos - static_cast<int64_t>(firstPacketAt)) / PacketBytes;
    if (k >= first && k < end) hashes.push_back(p.Hash);
  }
  return hashes;
}

std::vector<std::string> Hashes(const Probe& probe) {
  std::vector<std::string> hashes;
  for (const auto& p : probe.Packets) hashes.push_back(p.Hash);
  return hashes;
}

// The first packet whose first object starts at or after ms.
size_t PacketAtMs(const Probe& probe, size_t firstPacketAt, double ms) {
  std::vector<int64_t> starts;
  for (const auto& p : probe.Packets) {
    const size_t k = static_cast<size_t>(p.Pos - static_cast<int64_t>(firstPacketAt)) / PacketBytes;
    if (starts.size() <= k) starts.resize(k + 1, INT64_MAX);
    starts[k] = std::min(starts[k], p.Pts);
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    if (static_cast<double>(starts[k]) >= ms) return k;
  }
  return starts.size();
}

const Audio_SplitReport* ReportOf(const SplitOutcome& r, SplitStatus status, int trackIndex) {
  for (const auto& report : r.Reports) {
    if (report.Status == status && report.TrackIndex == trackIndex) return &report;
  }
  return nullptr;
}

// The 24 s tone, made and probed once for the suite.
struct Tone {
  testsupport::TempDir Dir;
  std::vector<uint8_t> Bytes;
  size_t FirstPacket = 0;  // byte of the first data packet; 0 when the tone was not made
  Probe Probed;
};
Tone* TheTone = nullptr;

class WmaDamageTools : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!testsupport::HaveTool("ffmpeg") || !testsupport::HaveTool("ffprobe")) return;
    TheTone = new Tone;
    const fs::path path = MakeTone(TheTone->Dir.path(), "whole.wma", 24, "");
    if (path.empty()) return;
    TheTone->Bytes = testsupport::ReadBytes(path);
    TheTone->Probed = ProbeFile(path);
    if (const auto view = ViewAsf(TheTone->Bytes)) TheTone->FirstPacket = view->DataAt + 50;
  }
  static void TearDownTestSuite() {
    delete TheTone;
    TheTone = nullptr;
  }
  void SetUp() override {
    REQUIRE_WMA_TOOLS();
    ASSERT_TRUE(TheTone && TheTone->FirstPacket > 0);
  }
  const size_t firstPacket = TheTone ? TheTone->FirstPacket : 0;
  const Probe& source = TheTone ? TheTone->Probed : NoProbe;
  static inline const Probe NoProbe{};
};

// Tracks at 0, 8 and 16 s of the tone.
const std::vector<std::vector<std::pair<int, int>>> Tracks = {{{1, 0}}, {{1, 600}}, {{1, 1200}}};

TEST_F(WmaDamageTools, ACutShortSourceEndsItsTrackAtTheLastWholePacket) {
  testsupport::TempDir dir;
  auto bytes = TheTone->Bytes;
  bytes.resize(bytes.size() * 6 / 10);
  const fs::path cut = dir / "cut.wma";
  testsupport::WriteBytes(cut, bytes);
  const size_t wholePackets = (bytes.size() - firstPacket) / PacketBytes;

  fs::create_directories(dir / "out");
  const SplitOutcome r = SplitSheet({{cut, Tracks}}, dir / "out", false, {});
  ASSERT_FALSE(r.ByTrack[0].empty());
  ASSERT_FALSE(r.ByTrack[1].empty());
  EXPECT_TRUE(r.ByTrack[2].empty());
  EXPECT_TRUE(ReportOf(r, SplitStatus::Ok, 0));
  EXPECT_TRUE(ReportOf(r, SplitStatus::AudioEndsEarly, 2));
  const Audio_SplitReport* damaged = ReportOf(r, SplitStatus::Damaged, 1);
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->OutputPath.empty(), false);
  EXPECT_EQ(DecodeErrors({r.ByTrack[0], r.ByTrack[1]}), "");

  const size_t second = PacketAtMs(source, firstPacket, 8000);
  const Probe track1 = ProbeFile(r.ByTrack[0]), track2 = ProbeFile(r.ByTrack[1]);
  EXPECT_EQ(Hashes(track1), HashesIn(source, firstPacket, 0, second));
  EXPECT_EQ(Hashes(track2), HashesIn(source, firstPacket, second, wholePackets));
  // As long as the whole packets' audio, within one packet; the row says where it ends.
  ASSERT_FALSE(track2.Packets.empty());
  const auto lastObjects = HashesIn(source, firstPacket, wholePackets - 1, wholePackets);
  double endMs = 0;
  for (const auto& p : source.Packets) {
    if (std::find(lastObjects.begin(), lastObjects.end(), p.Hash) != lastObjects.end()) {
      endMs = std::max(endMs, static_cast<double>(p.Pts + p.Duration));
    }
  }
  const double startMs = static_cast<double>(source.Packets[0].Pts);
  EXPECT_NEAR(track2.Duration * 1000, endMs - 8000, 93);
  const std::string detail = testsupport::U8(damaged->Detail);
  EXPECT_EQ(detail.rfind("audio ends early at ", 0), 0u) << detail;
  // Told in time of the track, which starts at 8 s.
  EXPECT_NEAR(std::atof(detail.c_str() + 20) * 1000, endMs - startMs - 8000, 93) << detail;
  auto reader = OpenWma(r.ByTrack[1]);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_FALSE(reader->Scan(false));
}

TEST_F(WmaDamageTools, ADamagedStretchIsCopiedAndToldAndTheOtherTracksAreExact) {
  testsupport::TempDir dir;
  auto bytes = TheTone->Bytes;
  // Four packets near 12 s zeroed, and one of noise.
  const size_t hit = PacketAtMs(source, firstPacket, 12000);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(firstPacket + hit * PacketBytes),
            bytes.begin() + static_cast<std::ptrdiff_t>(firstPacket + (hit + 4) * PacketBytes), 0);
  for (size_t i = 0; i < PacketBytes; ++i) bytes[firstPacket + (hit + 4) * PacketBytes + i] = static_cast<uint8_t>(i * 151 + 7);
  const fs::path damagedPath = dir / "damaged.wma";
  testsupport::WriteBytes(damagedPath, bytes);

  fs::create_directories(dir / "out");
  const SplitOutcome r = SplitSheet({{damagedPath, Tracks}}, dir / "out", false, {});
  for (const auto& o : r.ByTrack) ASSERT_FALSE(o.empty());
  EXPECT_TRUE(ReportOf(r, SplitStatus::Ok, 0));
  EXPECT_TRUE(ReportOf(r, SplitStatus::Ok, 2));
  const Audio_SplitReport* damaged = ReportOf(r, SplitStatus::Damaged, 1);
  ASSERT_TRUE(damaged);
  const std::string detail = testsupport::U8(damaged->Detail);
  const std::string prefix = "5 packets (5000 bytes) damaged at ";
  EXPECT_EQ(detail.rfind(prefix, 0), 0u) << detail;
  double hitMs = 1e9;
  for (const auto& p : source.Packets) {
    if (static_cast<size_t>(p.Pos - static_cast<int64_t>(firstPacket)) / PacketBytes == hit) {
      hitMs = std::min(hitMs, static_cast<double>(p.Pts));
    }
  }
  // Told in time of the track, which starts at 8 s.
  EXPECT_NEAR(std::atof(detail.c_str() + std::min(prefix.size(), detail.size())) * 1000, hitMs - 8000, 10) << detail;
  EXPECT_EQ(DecodeErrors({r.ByTrack[0], r.ByTrack[2]}), "");

  const size_t second = PacketAtMs(source, firstPacket, 8000), third = PacketAtMs(source, firstPacket, 16000);
  EXPECT_EQ(Hashes(ProbeFile(r.ByTrack[0])), HashesIn(source, firstPacket, 0, second));
  EXPECT_EQ(Hashes(ProbeFile(r.ByTrack[2])), HashesIn(source, firstPacket, third, SIZE_MAX));
  // The middle track holds the source's bytes, the damaged packets as they are.
  const auto out = testsupport::ReadBytes(r.ByTrack[1]);
  const auto outView = ViewAsf(out);
  ASSERT_TRUE(outView);
  ASSERT_EQ(outView->DataPackets, third - second);
  const size_t damagedAt = outView->DataAt + 50 + (hit - second) * PacketBytes;
  EXPECT_TRUE(std::equal(out.begin() + static_cast<std::ptrdiff_t>(damagedAt),
                         out.begin() + static_cast<std::ptrdiff_t>(damagedAt + 5 * PacketBytes),
                         bytes.begin() + static_cast<std::ptrdiff_t>(firstPacket + hit * PacketBytes)));
}

}  // namespace
