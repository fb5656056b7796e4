// The pages searched on several threads, stretch by stretch, come out as one search from the
// start finds them (OggPageSeek step after step): the same pages, the same place where the
// search ends and the same bytes left there; so do the pages the page layer reads
// (OggPageReader), a few bytes at a time or many, with the search on threads for a while. The bytes are made so that a stretch's own
// search goes astray: pages held whole inside another page's packet (their checksums hold),
// bytes between pages, broken checksums, a header near the end that claims more bytes than
// are left, a file cut off in a page, and a file that grew after the search began.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "audio/ogg/OggCrc.h"
#include "audio/ogg/OggPageReader.h"
#include "audio/ogg/OggPageSeek.h"
#include "audio/ogg/OggPageSource.h"
#include "baselib/ByteOrder.h"
#include "baselib/files/CBinFile.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

struct Found {
  std::vector<std::pair<int64_t, int32_t>> Pages;
  int64_t End = 0;
  std::vector<uint8_t> Rest;
  bool operator==(const Found&) const = default;
};

// One search from `from`, as the page layer's reading makes it.
Found Reference(const std::vector<uint8_t>& bytes, int64_t from) {
  Found found;
  auto at = from;
  const auto size = static_cast<int64_t>(bytes.size());
  for (;;) {
    const int64_t step = OggPageSeek(bytes.data() + at, size - at);
    if (step == 0) break;
    if (step > 0) found.Pages.emplace_back(at, static_cast<int32_t>(step));
    at += step > 0 ? step : -step;
  }
  found.End = at;
  found.Rest.assign(bytes.begin() + at, bytes.end());
  return found;
}

Found Searched(const fs::path& file, int64_t from, int64_t size, int threads, int64_t stretch) {
  Found found;
  const auto reader = CreateBinFileReader(FileIO_Posix, 0);
  EXPECT_TRUE(reader->Open(file.u16string(), false));
  {
    OggPageSource source(*reader, from, size, threads, stretch);
    OggFoundPage page;
    const uint8_t* segments = nullptr;
    int64_t at = from;
    while (const uint8_t* bytes = source.Next(page, segments)) {
      found.Pages.emplace_back(page.Offset, page.Bytes);
      // The page's bytes and segment bytes are the file's.
      EXPECT_EQ(std::memcmp(bytes, "OggS", 4), 0);
      EXPECT_GE(page.Offset, at);
      at = page.Offset + page.Bytes;
      const uint8_t* body = bytes + 27 + bytes[26];
      for (int i = 0, offset = 0; i < bytes[26]; offset += bytes[27 + i], ++i)
        if (bytes[27 + i] > 0) {
          EXPECT_EQ(segments[i], body[offset]);
        }
      EXPECT_EQ(source.At(), at);
    }
    found.End = source.At();
    found.Rest.assign(source.Rest().begin(), source.Rest().end());
  }
  return found;
}

// The same through the page layer's reading, readSize bytes at a time, with the search on
// threads from the fourth page to the twentieth when threads > 0: the pages, where the
// reading stands at the end, and the page number it tells there (of a page cut off, that one).
Found ReadThrough(const fs::path& file, int64_t from, int readSize, int threads, int64_t stretch, int64_t& pageNo) {
  Found found;
  const auto reader = CreateBinFileReader(FileIO_Posix, 0);
  EXPECT_TRUE(reader->Open(file.u16string(), false));
  OggPageReader pages(reader.get());
  EXPECT_TRUE(pages.Restart(from));
  while (pages.Take(readSize)) {
    const OggPage& page = pages.Page();
    found.Pages.emplace_back(page.Offset, static_cast<int32_t>(page.Bytes()));
    EXPECT_EQ(pages.PageNo(), page.Number());
    if (threads > 0 && found.Pages.size() == 3) pages.BeginSearch(threads, stretch);
    if (found.Pages.size() == 20) pages.EndSearch();
  }
  found.End = pages.SearchOffset();
  pageNo = pages.PageNo();
  return found;
}

// What the reading tells as the last page's number after one search from `from` found these.
int64_t LastPageNo(const std::vector<uint8_t>& bytes, const Found& found) {
  if (found.Rest.size() >= 22 && std::memcmp(found.Rest.data(), "OggS", 4) == 0) return ReadLE32(found.Rest.data() + 18);
  if (found.Pages.empty()) return -1;
  return ReadLE32(bytes.data() + found.Pages.back().first + 18);
}

OggPacketCopy PacketOf(std::vector<uint8_t> bytes, bool first, int64_t granule) {
  OggPacketCopy packet;
  packet.Bytes = std::move(bytes);
  packet.BeginOfStream = first;
  packet.GranulePos = granule;
  return packet;
}

// Pages of a stream whose packets carry other whole pages (of a small stream of their own)
// among random bytes, with packets of every length around them.
std::vector<uint8_t> PagesInsidePackets(std::mt19937& random) {
  const std::vector<uint8_t> inner =
      oggtools::BuildStream({PacketOf(std::vector<uint8_t>(300, 0x4F), true, 0), PacketOf({1, 2, 3}, false, 10)}, 7, {0, 1});
  std::vector<OggPacketCopy> packets;
  for (int i = 0; i < 60; ++i) {
    std::vector<uint8_t> bytes(random() % 3000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % 4 == 0 ? 'O' : random());
    if (i % 3 == 1) bytes.insert(bytes.begin() + static_cast<long>(bytes.size() / 2), inner.begin(), inner.end());
    packets.push_back(PacketOf(std::move(bytes), i == 0, i * 100));
  }
  std::vector<size_t> flush;
  for (size_t i = 0; i < packets.size(); i += 1 + random() % 4) flush.push_back(i);
  return oggtools::BuildStream(packets, 9, flush);
}

void SetChecksum(std::vector<uint8_t>& bytes, size_t page, size_t length) {
  std::fill(bytes.begin() + static_cast<long>(page + 22), bytes.begin() + static_cast<long>(page + 26), 0);
  const uint32_t crc = OggCrc(bytes.data() + page, length);
  for (int i = 0; i < 4; ++i) bytes[page + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
}

// A packet that ends with the header of a page whose body runs on past the end of the page
// that holds it, into the next one, with a checksum that holds there: a stretch's search
// that finds it passes over the start of the next page, which one search from the start
// does not.
std::vector<uint8_t> PageAcrossAPageEnd(std::mt19937& random) {
  const std::vector<uint8_t> marker = {'O', 'g', 'g', 'S', 0, 0, 'M', 'A', 'R', 'K'};
  std::vector<OggPacketCopy> packets;
  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> bytes(200 + random() % 2000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // 28 bytes for the header of the page with one segment, at the packet's end.
    if (i % 4 == 2) std::copy(marker.begin(), marker.end(), bytes.end() - 28);
    packets.push_back(PacketOf(std::move(bytes), i == 0, i * 100));
  }
  std::vector<size_t> flush;
  for (size_t i = 0; i < packets.size(); ++i) flush.push_back(i);  // a packet a page
  std::vector<uint8_t> bytes = oggtools::BuildStream(packets, 5, flush);
  const std::vector<oggtools::Page> pages = oggtools::Pages(bytes);
  for (size_t p = 0; p + 1 < pages.size(); ++p) {
    const size_t end = pages[p].BodyOffset + pages[p].BodyBytes;
    const size_t fake = end - 28;
    if (!std::equal(marker.begin(), marker.end(), bytes.begin() + static_cast<long>(fake))) continue;
    bytes[fake + 26] = 1;
    bytes[fake + 27] = 200;  // its one segment: the next page's first 200 bytes
    SetChecksum(bytes, fake, 28 + 200);
    SetChecksum(bytes, pages[p].Offset, end - pages[p].Offset);
  }
  return bytes;
}

class OggPageSourceTest : public ::testing::Test {
protected:
  void Check(const std::string& name, const std::vector<uint8_t>& bytes) {
    SCOPED_TRACE(name);
    const fs::path file = Dir / "pages.ogg";
    testsupport::WriteBytes(file, bytes);
    const auto size = static_cast<int64_t>(bytes.size());
    for (const int64_t from : {int64_t{0}, size / 7}) {
      const Found expected = Reference(bytes, from);
      for (const int threads : {1, 3})
        for (const int64_t stretch : {int64_t{61}, int64_t{700}, int64_t{5000}}) {
          SCOPED_TRACE("from " + std::to_string(from) + ", " + std::to_string(threads) + " threads, stretches of " +
                       std::to_string(stretch));
          EXPECT_EQ(Searched(file, from, size, threads, stretch), expected);
          // The file grew after the search began: the search goes on past the size it knew.
          EXPECT_EQ(Searched(file, from, from + (size - from) / 2, threads, stretch), expected);
        }
      Found pagesOnly = expected;
      pagesOnly.Rest.clear();
      for (const int readSize : {97, 4096, 1 << 18})
        for (const int threads : {0, 2}) {
          SCOPED_TRACE("read " + std::to_string(readSize) + " at a time, " + std::to_string(threads) + " threads");
          int64_t pageNo = -2;
          EXPECT_EQ(ReadThrough(file, from, readSize, threads, 700, pageNo), pagesOnly);
          EXPECT_EQ(pageNo, LastPageNo(bytes, expected));
        }
    }
  }
  TempDir Dir;
};

TEST_F(OggPageSourceTest, FindsThePagesOfOneSearchFromTheStart) {
  std::mt19937 random(43);
  const std::vector<uint8_t> nested = PagesInsidePackets(random);
  Check("pages inside packets", nested);
  Check("a page across a page's end", PageAcrossAPageEnd(random));

  std::vector<uint8_t> damaged = nested;
  for (int i = 0; i < 40; ++i) damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
  for (int i = 0; i < 10; ++i) {
    const auto at = static_cast<long>(random() % damaged.size());
    const std::vector<uint8_t> between = {'O', 'g', 'g', 'S', 0, 0, 'O', 'O', 'g'};
    damaged.insert(damaged.begin() + at, between.begin(), between.end());
  }
  Check("damaged, with bytes between pages", damaged);

  std::vector<uint8_t> cut(nested.begin(), nested.begin() + static_cast<long>(nested.size() * 2 / 3));
  Check("cut off in a page", cut);
  // A header near the end that claims a body longer than what is left ends the search there,
  // though whole pages follow it.
  std::vector<uint8_t> claims = nested;
  const std::vector<uint8_t> header = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 255};
  claims.insert(claims.end() - 2000, header.begin(), header.end());
  Check("a header that claims more than is left", claims);

  std::vector<uint8_t> noise(20000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random() % 2 ? 'O' : random());
  Check("no page at all", noise);
}

TEST_F(OggPageSourceTest, FindsThePagesOfAnEncodedFile) {
  REQUIRE_OGG_TOOLS();
  Check("oggenc's pages", testsupport::ReadBytes(oggtest::Encoded(oggtest::Rich())));
}

}  // namespace
