// The scan walks pages and reads the packets' first bytes in place, its pages searched on
// the scanning thread or on threads of their own; the split walks the packets our stream
// layer gathers, as libogg's would. All must count alike: the same samples, last granule position,
// length and holes, on sound files and on files damaged in every way a page can be (lost,
// repeated, broken checksum, flags and fields changed, bytes between pages, cut short),
// chained and multiplexed.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstring>
#include <random>

#include "audio/ogg/OGG_Reader.h"
#include "audio/ogg/OggCrc.h"
#include "audio/ogg/OggPacketStream.h"
#include "audio/ogg/OggPageSeek.h"
#include "platform/FilePaths.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

struct Counts {
  bool Opened = false;
  int64_t Samples = 0;
  int64_t FinalGranule = -1;
  double Duration = 0;
  std::vector<std::tuple<bool, int64_t, int64_t, int64_t>> Errors;
};

void PrintTo(const Counts& c, std::ostream* out) {
  *out << "opened " << c.Opened << " samples " << c.Samples << " granule " << c.FinalGranule << " ms " << c.Duration;
  for (const auto& [critical, page, packet, samples] : c.Errors)
    *out << " [" << critical << " page " << page << " packet " << packet << " at " << samples << "]";
}

bool operator==(const Counts& a, const Counts& b) {
  return a.Opened == b.Opened && a.Samples == b.Samples && a.FinalGranule == b.FinalGranule &&
         a.Duration == b.Duration && a.Errors == b.Errors;
}

// The scan with its pages searched on the scanning thread, or on threads of their own in
// stretches small enough that the test files have many.
enum class Search { Alone, Apart };

Counts Scanned(const fs::path& file, Search search = Search::Alone) {
  Counts c;
  OGG_Reader reader(FileIO_PosixBuffered, OGG_Reader::BufferSize);
  reader.PageThreads = search == Search::Apart ? 2 : -1;
  reader.PageStretchBytes = 2500;
  if (!reader.Open(FromFsPath(file))) return c;
  c.Opened = true;
  reader.Scan(false);
  c.Samples = reader.TotalSamples;
  c.FinalGranule = reader.FinalGranule;
  c.Duration = reader.GetDuration();
  for (const OggSyncError& e : reader.SyncErrors)
    c.Errors.emplace_back(e.Critical, e.PageNumber, e.PacketNumber, e.Samples);
  return c;
}

// The same counts from the packets, as the split reads them.
Counts PacketWalk(const fs::path& file) {
  Counts c;
  OGG_Reader reader(FileIO_PosixBuffered, OGG_Reader::BufferSize);
  if (!reader.Open(FromFsPath(file))) return c;
  c.Opened = true;
  int64_t lastSamples = 0;
  int64_t linkSamples = 0;
  int64_t played = 0;
  OggPacket packet;
  packet.PacketNo = reader.HeaderPackets[OGG_Reader::SetupHeader].PacketNo;
  for (;;) {
    bool hole = false;
    const bool got = reader.NextPacket(packet, &hole);
    if (hole || !got) {
      c.Errors.emplace_back(!got, reader.PageNumber(), packet.PacketNo, c.Samples);
      if (!got) break;
      continue;
    }
    lastSamples = reader.PacketSamples(packet);
    c.Samples += lastSamples;
    linkSamples += lastSamples;
    if (packet.GranulePos >= 0) c.FinalGranule = packet.GranulePos;
    if (packet.EndOfStream) {
      played += linkSamples - OGG_Reader::EndTrim(packet, linkSamples, lastSamples);
      linkSamples = 0;
      if (!reader.NextLink()) break;
    }
  }
  c.Duration = static_cast<double>(played + linkSamples) * 1000.0 / static_cast<double>(reader.SampleRate());
  return c;
}

void SetChecksum(std::vector<uint8_t>& bytes, const oggtools::Page& p) {
  ogg_page page{};
  page.header = bytes.data() + p.Offset;
  page.header_len = static_cast<long>(p.BodyOffset - p.Offset);
  page.body = bytes.data() + p.BodyOffset;
  page.body_len = static_cast<long>(p.BodyBytes);
  ogg_page_checksum_set(&page);
}

// A copy of bytes with one page changed, taken out or repeated, or with bytes between pages.
std::vector<uint8_t> Damaged(const std::vector<uint8_t>& bytes, std::mt19937& random) {
  const auto pages = oggtools::Pages(bytes);
  std::vector<uint8_t> out = bytes;
  if (pages.size() < 6) return out;
  // Past the headers' pages, so that the file still opens.
  const oggtools::Page& p = pages[3 + random() % (pages.size() - 3)];
  const auto begin = out.begin() + static_cast<std::ptrdiff_t>(p.Offset);
  const auto end = out.begin() + static_cast<std::ptrdiff_t>(p.BodyOffset + p.BodyBytes);
  const auto setField = [&](size_t at, uint8_t value) {
    out[p.Offset + at] = value;
    SetChecksum(out, p);
  };
  switch (random() % 10) {
    case 0: out.erase(begin, end); break;
    case 1: {
      const std::vector<uint8_t> again(begin, end);
      out.insert(end, again.begin(), again.end());
      break;
    }
    case 2: out[p.BodyOffset + random() % std::max<size_t>(p.BodyBytes, 1)] ^= 0x5A; break;
    case 3: setField(5, out[p.Offset + 5] ^ 1); break;  // continued
    case 4: setField(5, out[p.Offset + 5] | 4); break;  // end of stream
    case 5:                                             // no granule position
      for (size_t at = 6; at < 14; ++at) setField(at, 0xFF);
      break;
    case 6: setField(14, out[p.Offset + 14] ^ 0x40); break;  // another stream's serial
    case 7: setField(4, 1); break;                           // a version we do not read
    case 8: {
      std::vector<uint8_t> junk(random() % 300, static_cast<uint8_t>('O'));
      for (size_t i = 0; i < junk.size(); i += 3) junk[i] = static_cast<uint8_t>(random());
      out.insert(end, junk.begin(), junk.end());
      break;
    }
    default: out.resize(p.Offset + random() % (p.BodyOffset + p.BodyBytes - p.Offset)); break;
  }
  return out;
}

// A page of random bytes with a right checksum: `segments` lacing values, body to match.
std::vector<uint8_t> RandomPage(std::mt19937& random, int segments) {
  std::vector<uint8_t> page(27 + static_cast<size_t>(segments));
  for (uint8_t& b : page) b = static_cast<uint8_t>(random());
  std::memcpy(page.data(), "OggS", 4);
  page[26] = static_cast<uint8_t>(segments);
  size_t body = 0;
  for (int i = 0; i < segments; ++i) body += page[27 + static_cast<size_t>(i)];
  for (size_t i = 0; i < body; ++i) page.push_back(static_cast<uint8_t>(random()));
  oggtools::Page p;
  p.BodyOffset = 27 + static_cast<size_t>(segments);
  p.BodyBytes = body;
  SetChecksum(page, p);
  return page;
}

TEST(OggCrc, AgreesWithLiboggOnPagesOfEveryLengthAndContinues) {
  std::mt19937 random(7);
  for (int segments = 0; segments <= 255; segments += 1 + segments / 16) {
    const std::vector<uint8_t> page = RandomPage(random, segments);
    const size_t header = 27 + static_cast<size_t>(segments);
    SCOPED_TRACE(page.size());
    EXPECT_TRUE(OggPageChecksumHolds(page.data(), header, page.data() + header, page.size() - header));
    std::vector<uint8_t> flipped = page;
    flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    EXPECT_FALSE(OggPageChecksumHolds(flipped.data(), header, flipped.data() + header, flipped.size() - header));
    // A run checked in two parts is checked as one, wherever it is parted.
    const size_t part = random() % (page.size() + 1);
    EXPECT_EQ(OggCrc(page.data() + part, page.size() - part, OggCrc(page.data(), part)),
              OggCrc(page.data(), page.size()));
  }
}

// Pages, damaged pages, pages cut short and bytes between them, found one after another by
// libogg's page layer and by ours: the same answers at the same bytes.
TEST(OggPageSeek, FindsWhatLiboggsPageLayerFinds) {
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 12; ++i) {
      std::vector<uint8_t> page = RandomPage(random, static_cast<int>(random() % 256));
      switch (random() % 5) {
        case 0: page[random() % page.size()] ^= 0x10; break;
        case 1: page.resize(random() % page.size()); break;
        case 2: page.insert(page.begin(), random() % 40, static_cast<uint8_t>('O')); break;
        default: break;
      }
      bytes.insert(bytes.end(), page.begin(), page.end());
    }
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(bytes.size())), bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    size_t at = 0;
    for (;;) {
      ogg_page page;
      const long theirs = ogg_sync_pageseek(&sync, &page);
      const int64_t ours = OggPageSeek(bytes.data() + at, static_cast<int64_t>(bytes.size() - at));
      ASSERT_EQ(ours, theirs) << "round " << round << " at " << at;
      if (theirs == 0) break;
      at += static_cast<size_t>(theirs < 0 ? -theirs : theirs);
    }
    ogg_sync_clear(&sync);
  }
}

class OggScan : public ::testing::Test {
protected:
  void SetUp() override { REQUIRE_OGG_TOOLS(); }
  TempDir Dir;
};

TEST_F(OggScan, CountsAsThePacketWalkOnSoundChainedAndDamagedFiles) {
  const std::vector<uint8_t> mono = testsupport::ReadBytes(oggtest::Encoded(oggtest::Mono()));
  const std::vector<uint8_t> other = testsupport::ReadBytes(oggtest::SameSettingsOther());
  const std::vector<uint8_t> stereo = testsupport::ReadBytes(oggtest::Encoded(oggtest::Stereo()));
  ASSERT_FALSE(mono.empty());
  ASSERT_FALSE(other.empty());
  std::vector<uint8_t> chained = stereo;
  chained.insert(chained.end(), other.begin(), other.end());
  // Pages whose packets run on across them, and one packet over several pages (libogg
  // splits a packet of more than a page's 255 segments).
  std::vector<OggPacketCopy> packets = oggtools::Packets(oggtest::Encoded(oggtest::Mono()));
  ASSERT_GT(packets.size(), 40u);
  packets[20].Bytes.resize(70000, 0x33);
  std::vector<size_t> flushes{2};
  for (size_t i = 5; i < packets.size(); i += 7) flushes.push_back(i);
  const std::vector<uint8_t> spanning = oggtools::BuildStream(packets, 99, flushes);
  // An audio packet begun on the setup header's page: the header reads leave it in libogg,
  // and the walk over the pages takes over from there.
  std::vector<OggPacketCopy> longFirst = oggtools::Packets(oggtest::Encoded(oggtest::Mono()));
  longFirst[3].Bytes.resize(70000, 0x55);
  const std::vector<uint8_t> sharing = oggtools::BuildStream(longFirst, 98, {0});
  ASSERT_EQ(oggtools::Pages(sharing)[1].CompletedPackets, 2);
  ASSERT_EQ(oggtools::Pages(sharing)[2].Flags & 1, 1);

  std::mt19937 random(43);
  int compared = 0;
  const std::vector<uint8_t>* sources[] = {&mono, &stereo, &chained, &spanning, &sharing};
  for (size_t kind = 0; kind < std::size(sources); ++kind) {
    const std::vector<uint8_t>* source = sources[kind];
    for (int round = 0; round < 40; ++round) {
      std::vector<uint8_t> bytes = *source;
      // The sound file first, then one, two and three kinds of damage at once.
      for (int d = 0; d < round % 4; ++d) bytes = Damaged(bytes, random);
      const fs::path file = Dir / "scan.ogg";
      testsupport::WriteBytes(file, bytes);
      const Counts walked = PacketWalk(file);
      if (!walked.Opened) continue;
      SCOPED_TRACE("source " + std::to_string(kind) + " round " + std::to_string(round));
      EXPECT_EQ(Scanned(file), walked);
      EXPECT_EQ(Scanned(file, Search::Apart), walked);
      ++compared;
    }
  }
  EXPECT_GT(compared, 150);
}

// Every page libogg's page layer finds in a damaged file, taken in by libogg's stream layer
// and by ours: the same answers, and the same packets and gaps handed out after each page.
TEST_F(OggScan, TheStreamLayerGathersWhatLiboggsGathers) {
  const std::vector<uint8_t> stereo = testsupport::ReadBytes(oggtest::Encoded(oggtest::Stereo()));
  std::vector<OggPacketCopy> packets = oggtools::Packets(oggtest::Encoded(oggtest::Rich()));
  ASSERT_GT(packets.size(), 30u);
  packets[12].Bytes.resize(70000, 0x21);  // a packet over several pages
  const std::vector<uint8_t> spanning = oggtools::BuildStream(packets, 77, {2, 9, 10, 20});
  std::mt19937 random(5);
  int gaps = 0;
  for (const std::vector<uint8_t>* source : {&stereo, &spanning}) {
    for (int round = 0; round < 30; ++round) {
      std::vector<uint8_t> bytes = *source;
      for (int d = 0; d < round % 4; ++d) bytes = Damaged(bytes, random);
      SCOPED_TRACE("round " + std::to_string(round));
      ogg_sync_state sync;
      ogg_sync_init(&sync);
      std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(bytes.size())), bytes.data(), bytes.size());
      ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
      ogg_stream_state theirs;
      OggPacketStream ours;
      bool ready = false;
      ogg_page page;
      while (ogg_sync_pageout(&sync, &page) != 0) {
        if (!page.header) continue;  // bytes passed over
        if (!ready) {
          ogg_stream_init(&theirs, ogg_page_serialno(&page));
          ours.Reset(static_cast<uint32_t>(ogg_page_serialno(&page)));
          ready = true;
        }
        ASSERT_EQ(page.body, page.header + page.header_len);
        const OggPage view = OggPage::Over(page.header, page.header_len + page.body_len, 0);
        ASSERT_EQ(ours.PageIn(view), ogg_stream_pagein(&theirs, &page) == 0);
        for (;;) {
          ogg_packet op{};
          OggPacket packet;
          const int answer = ogg_stream_packetout(&theirs, &op);
          const OggPacketStream::Out out = ours.PacketOut(packet);
          ASSERT_EQ(static_cast<int>(out), answer < 0 ? 2 : answer);
          if (answer == 0) break;
          gaps += answer < 0;
          if (answer < 0) continue;
          ASSERT_EQ(packet.Bytes, op.bytes);
          ASSERT_EQ(std::memcmp(packet.Data, op.packet, static_cast<size_t>(op.bytes)), 0);
          ASSERT_EQ(std::make_tuple(packet.BeginOfStream, packet.EndOfStream, packet.GranulePos, packet.PacketNo),
                    std::make_tuple(op.b_o_s != 0, op.e_o_s != 0, int64_t{op.granulepos}, int64_t{op.packetno}));
        }
        ASSERT_EQ(ours.ExpectedPageNo(), theirs.pageno);
      }
      if (ready) ogg_stream_clear(&theirs);
      ogg_sync_clear(&sync);
    }
  }
  EXPECT_GT(gaps, 10);
}

// A page lost near the file's end, within the last bytes read: the walks read on past it.
TEST_F(OggScan, ReadsOnPastADamagedPageInTheFilesLastBytes) {
  const std::vector<uint8_t> source = testsupport::ReadBytes(oggtest::Encoded(oggtest::Mono()));
  const auto pages = oggtools::Pages(source);
  ASSERT_GT(pages.size(), 6u);
  std::vector<uint8_t> bytes = source;
  const oggtools::Page& broken = pages[pages.size() - 2];
  bytes[broken.BodyOffset + broken.BodyBytes / 2] ^= 0x5A;
  const fs::path file = Dir / "end.ogg";
  testsupport::WriteBytes(file, bytes);
  const Counts scanned = Scanned(file);
  ASSERT_EQ(scanned.Errors.size(), 1u);
  EXPECT_FALSE(std::get<0>(scanned.Errors[0]));
  EXPECT_EQ(scanned.FinalGranule, pages.back().Granule);
  EXPECT_EQ(PacketWalk(file), scanned);
  EXPECT_EQ(Scanned(file, Search::Apart), scanned);
}

TEST_F(OggScan, RealWorldFilesCountAsThePacketWalk) {
  const std::vector<fs::path> files = oggtest::RealWorldFiles();
  if (files.empty()) GTEST_SKIP() << "no shared fixtures";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const Counts walked = PacketWalk(file);
    EXPECT_EQ(Scanned(file), walked);
    EXPECT_EQ(Scanned(file, Search::Apart), walked);
  }
}

}  // namespace
