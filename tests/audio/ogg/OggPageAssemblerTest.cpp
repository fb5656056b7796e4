// The writer's pages must be libogg's, byte for byte: the same packets, flushed at the same
// points, go through libogg's stream layer and through the assembler, and the two page
// sequences are compared whole. The packets are drawn to reach every rule of the paging:
// the first page alone, pages due by size and by packet count, the segment table full,
// packets across pages and longer than a page, empty packets and sizes that are multiples
// of 255, the end-of-stream page, and the packet held back before its granule is known.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstdint>
#include <random>
#include <vector>

#include "audio/ogg/OggPageAssembler.h"

namespace {

struct Packet {
  std::vector<uint8_t> Bytes;
  int64_t Granule = 0;
  bool Flush = false;  // the pages after it are flushed, else only those due are taken
};

struct StreamCase {
  const char* Name;
  uint32_t Seed;
  int Packets;
  size_t SmallBytes;   // most packets are below this
  int LargeEvery;      // every so many packets one of up to 70000 bytes; 0 for none
  int RoundEvery;      // every so many packets a multiple of 255 bytes; 0 for none
  int FlushEvery;      // about every so many packets a flush; 0 for none
  bool HeldBack;       // staged before its granule is known, as the writer does
};

std::vector<Packet> Draw(const StreamCase& c) {
  std::mt19937 random(c.Seed);
  std::vector<Packet> packets(static_cast<size_t>(c.Packets));
  int64_t granule = 0;
  for (size_t i = 0; i < packets.size(); ++i) {
    size_t bytes = random() % c.SmallBytes;
    if (c.LargeEvery > 0 && random() % c.LargeEvery == 0) bytes = random() % 70000;
    if (c.RoundEvery > 0 && random() % c.RoundEvery == 0) bytes = 255 * (random() % 20);  // ends with a segment of 0
    packets[i].Bytes.resize(bytes);
    const uint32_t fill = static_cast<uint32_t>(random());
    for (size_t k = 0; k < bytes; ++k) packets[i].Bytes[k] = static_cast<uint8_t>(fill + k * 131 + (k >> 8));
    granule += static_cast<int64_t>(random() % 1024);
    packets[i].Granule = random() % 32 == 0 ? -1 : granule;
    packets[i].Flush = i == 0 || (c.FlushEvery > 0 && random() % c.FlushEvery == 0);
  }
  return packets;
}

void Append(std::vector<uint8_t>& out, const uint8_t* data, size_t bytes) { out.insert(out.end(), data, data + bytes); }

std::vector<uint8_t> ThroughLibogg(const std::vector<Packet>& packets, uint32_t serial) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, static_cast<int>(serial));
  std::vector<uint8_t> out;
  ogg_page page;
  for (size_t i = 0; i < packets.size(); ++i) {
    ogg_packet op{};
    op.packet = const_cast<uint8_t*>(packets[i].Bytes.data());
    op.bytes = static_cast<long>(packets[i].Bytes.size());
    op.granulepos = packets[i].Granule;
    op.e_o_s = i + 1 == packets.size() ? 1 : 0;
    ogg_stream_packetin(&stream, &op);
    while (packets[i].Flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
      Append(out, page.header, static_cast<size_t>(page.header_len));
      Append(out, page.body, static_cast<size_t>(page.body_len));
    }
  }
  while (ogg_stream_flush(&stream, &page)) {
    Append(out, page.header, static_cast<size_t>(page.header_len));
    Append(out, page.body, static_cast<size_t>(page.body_len));
  }
  ogg_stream_clear(&stream);
  return out;
}

std::vector<uint8_t> ThroughAssembler(OggPageAssembler& pages, const std::vector<Packet>& packets, uint32_t serial,
                                      bool heldBack) {
  pages.Begin(serial);
  std::vector<uint8_t> out;
  const auto take = [&](bool flush) {
    OggPageView page;
    while (pages.NextPage(flush, page)) {
      Append(out, page.Header, page.HeaderBytes);
      Append(out, page.Body, page.BodyBytes);
    }
  };
  for (size_t i = 0; i < packets.size(); ++i) {
    const bool last = i + 1 == packets.size();
    if (!heldBack) {
      pages.Add(packets[i].Bytes.data(), packets[i].Bytes.size(), packets[i].Granule, last);
      take(packets[i].Flush);
      continue;
    }
    // The writer's order: the packet before is committed and its pages taken while this
    // one's bytes are already staged behind it.
    if (i > 0) {
      pages.Commit(packets[i - 1].Granule, false);
      take(packets[i - 1].Flush);
    }
    pages.Stage(packets[i].Bytes.data(), packets[i].Bytes.size());
    if (last) {
      pages.Commit(packets[i].Granule, true);
      take(packets[i].Flush);
    }
  }
  take(true);
  return out;
}

TEST(OggPageAssembler, BuildsTheSamePagesAsLibogg) {
  const StreamCase cases[] = {
      {"typical audio packets, pages due by size", 1, 1200, 600, 0, 16, 0, false},
      {"the same held back as the writer holds them", 1, 1200, 600, 0, 16, 0, true},
      {"tiny packets fill the segment table first", 2, 1000, 12, 0, 0, 0, true},
      {"large packets span pages and tables", 3, 150, 3000, 5, 16, 0, true},
      {"flushes at random points", 4, 1000, 900, 40, 16, 7, true},
      {"flushes after every packet", 5, 400, 700, 20, 16, 1, false},
      {"a single packet", 6, 1, 100, 0, 0, 0, true},
      {"a single large packet", 7, 1, 2, 1, 0, 0, false},
  };
  OggPageAssembler pages;  // used again for every stream, as the writer uses its own
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<Packet> packets = Draw(c);
    const uint32_t serial = 0x9E3779B9u ^ c.Seed;
    const std::vector<uint8_t> expected = ThroughLibogg(packets, serial);
    const std::vector<uint8_t> got = ThroughAssembler(pages, packets, serial, c.HeldBack);
    ASSERT_EQ(got.size(), expected.size());
    size_t first = 0;
    while (first < got.size() && got[first] == expected[first]) ++first;
    EXPECT_EQ(first, got.size()) << "the pages differ from byte " << first;
  }
}

}  // namespace
