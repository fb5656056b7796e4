// APE tags: finding them from header or footer, the checks that keep hostile sizes and
// counts out, items, conversions, the rendering and report, and what mutagen makes of
// them both ways.
#include <gtest/gtest.h>

#include <optional>

#include "baselib/tags/APE_Tags.h"
#include "tests/baselib/tags/ContainerBytes.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using tagtest::Ascii;
using tagtest::Concat;
using tagtest::LE32;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::U8;
namespace fs = std::filesystem;

namespace {

// A tag with a header sets HasHeader in both of its blocks and IsHeader in the first one alone.
constexpr uint32_t HasHeader = APE_Tags::FlagHasHeader;
constexpr uint32_t IsHeader = APE_Tags::FlagIsHeader;

// Header and footer share this 32-byte shape: signature, four little-endian numbers and 8 zero
// bytes. Nothing is checked here, so a test can state a size or count that contradicts the items.
std::vector<uint8_t> Block(uint32_t version, uint32_t size, uint32_t count, uint32_t flags) {
  return Concat({Ascii("APETAGEX"), LE32(version), LE32(size), LE32(count), LE32(flags), std::vector<uint8_t>(8, 0)});
}

// The value goes by its stated length and may hold 0 bytes; the key has no length and ends at the
// 0 put in here. Bits 1 and 2 of flags carry the item type, so callers pass 1 << 1 for binary and
// 2 << 1 for a link.
std::vector<uint8_t> Item(const std::string& key, const std::string& value, uint32_t flags = 0) {
  return Concat({LE32(static_cast<uint32_t>(value.size())), LE32(flags), Ascii(key), {0}, Ascii(value)});
}

// The two items take 18 and 19 bytes (8 for size and flags, the key with its 0, the value), 37 in
// all, so a tag around them states the size 37 + 32 = 69.
std::vector<uint8_t> Items() { return Concat({Item("Title", "Song"), Item("Artist", "Band")}); }

// A tag around items, with the size and count they need unless given.
struct Layout {
  bool header = true;
  uint32_t version = 2000;
  // Left unset, size and count are worked out by Tag. They are optional because the tests also
  // write 0 into these fields on purpose.
  std::optional<uint32_t> size;
  std::optional<uint32_t> count;

  Layout& NoHeader() { header = false; return *this; }
  Layout& Version(uint32_t v) { version = v; return *this; }
  Layout& Size(uint32_t s) { size = s; return *this; }
  Layout& Count(uint32_t c) { count = c; return *this; }
};

std::vector<uint8_t> Tag(const std::vector<uint8_t>& items, uint32_t itemCount, const Layout& layout = Layout()) {
  // The stated size covers the items and the 32-byte footer but not the header. With a header the
  // result is therefore 32 bytes longer than its size says: 101 for a size of 69.
  const uint32_t size = layout.size.value_or(static_cast<uint32_t>(items.size() + 32));
  const uint32_t count = layout.count.value_or(itemCount);
  const uint32_t flags = layout.header ? HasHeader : 0;
  return Concat({layout.header ? Block(layout.version, size, count, flags | IsHeader) : std::vector<uint8_t>(), items,
                 Block(layout.version, size, count, flags)});
}

struct ReadResult {
  bool ok = false;
  TagRange range;
  int32_t count = 0;
};

// Writes bytes to a temporary file, seeks to the position and reads into the caller's tag; without
// further arguments no search is asked for. The directory is declared before the reader so that
// the reader is destroyed first, and callers inspect the tag after both are gone.
ReadResult ReadAt(APE_Tags& tag, const std::vector<uint8_t>& bytes, int64_t at,
                  TagDirection direction = TagDirection::Here, int32_t tries = 0) {
  TempDir dir;
  auto reader = tagtest::ReaderOver(dir.path(), bytes);
  ReadResult result;
  if (!reader->Seek(at, 0)) return result;
  result.ok = tag.Read(reader.get(), &result.range, direction, tries);
  result.count = tag.GetItemCount();
  return result;
}

ReadResult ReadFooter(APE_Tags& tag, const std::vector<uint8_t>& bytes) {
  return ReadAt(tag, bytes, static_cast<int64_t>(bytes.size()) - 32);
}

}  // namespace

TEST(APERead, FindsTheTagFromFooterOrHeaderWithItsExtent) {
  const std::vector<uint8_t> audio(7, 0x55);
  const auto items = Items();
  // With 7 bytes of audio the footer-only file has 7 + 69 = 76 bytes, its footer starts at 44 and
  // the range ends at 75, the tag's last byte. A header moves the footer to 76 and makes the range
  // 101 bytes. The case read from the header has audio behind the tag, so the extent must come
  // from the stated size and not from the end of the file.
  const auto size = static_cast<int64_t>(items.size() + 32);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int64_t readAt;
    int64_t start;
    int64_t rangeSize;
  } cases[] = {
      {"footer only: the range starts at the first item", Concat({audio, Tag(items, 2, Layout().NoHeader())}),
       7 + size - 32, 7, size},
      {"header and footer, found from the footer", Concat({audio, Tag(items, 2)}), 7 + size, 7, size + 32},
      {"header and footer, found from the header", Concat({audio, Tag(items, 2), audio}), 7, 7, size + 32},
      {"version 1000", Concat({audio, Tag(items, 2, Layout().NoHeader().Version(1000))}), 7 + size - 32, 7, size},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    APE_Tags tag;
    const ReadResult r = ReadAt(tag, c.bytes, c.readAt);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.range.Start, c.start);
    EXPECT_EQ(r.range.Size, c.rangeSize);
    EXPECT_EQ(r.range.End, c.start + c.rangeSize - 1);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(U8(*tag.GetKey(0)), "Title");
    EXPECT_EQ(U8(*tag.GetValue(0)), "Song");
    EXPECT_EQ(U8(*tag.GetValue(1)), "Band");
  }
  APE_Tags v1;
  ReadFooter(v1, Concat({audio, Tag(items, 2, Layout().NoHeader().Version(1000))}));
  EXPECT_EQ(v1.GetVersion(), 1000);
}

TEST(APERead, RefusesBlocksAndItemsThatDoNotHoldTogether) {
  const std::vector<uint8_t> audio(64, 0x55);
  const auto items = Items();
  const auto size = static_cast<uint32_t>(items.size() + 32);
  // A value size that runs past the body but not past the file: the audio lies before it.
  const auto pastBody = Concat({LE32(40), LE32(0), Ascii("Title"), {0}, Ascii("x")});
  // Two of the count cases sit close to the limit: 37 bytes of items allow at most 37 / 10 = 3
  // items, so 4 is beyond the bound, while 3 is within it and fails because two items use up the
  // body. Where the header is missing, 64 bytes of audio still leave room for one, so its absence
  // has to be noticed from the bytes.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"item count 0", Concat({audio, Tag(items, 2, Layout().NoHeader().Count(0))})},
      {"version 3000", Concat({audio, Tag(items, 2, Layout().NoHeader().Version(3000))})},
      {"size below 32", Concat({audio, Tag(items, 2, Layout().NoHeader().Size(16))})},
      {"size 0", Concat({audio, Tag(items, 2, Layout().NoHeader().Size(0))})},
      {"huge item count", Concat({audio, Tag(items, 2, Layout().NoHeader().Count(0xFFFFFFFF))})},
      {"one item more than the body can hold", Concat({audio, Tag(items, 2, Layout().NoHeader().Count((size - 32) / 10 + 1))})},
      {"more items than the body holds", Concat({audio, Tag(items, 2, Layout().NoHeader().Count(3))})},
      {"size larger than the file before the footer", Concat({Tag(items, 2, Layout().NoHeader().Size(size + 100))})},
      {"size 0xFFFFFFFF", Concat({audio, Tag(items, 2, Layout().NoHeader().Size(0xFFFFFFFF))})},
      {"an item that runs past the body", Concat({audio, Tag(pastBody, 1, Layout().NoHeader())})},
      {"footer says there is a header, none is there", Concat({audio, items, Block(2000, size, 2, HasHeader)})},
      {"not APETAGEX", Concat({audio, items, Ascii("APETAGEY"), LE32(2000), LE32(size), LE32(2), LE32(0),
                               std::vector<uint8_t>(8, 0)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    APE_Tags tag;
    // An item from before the read shows that a refused tag empties the object instead of leaving
    // the old contents or part of the new ones.
    tag.AddItem(u"Old", u"contents", 0);
    const ReadResult r = ReadFooter(tag, c.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(tag.IsEmpty());
  }
}

TEST(APERead, FromTheHeaderTheFooterMustFollowTheItems) {
  const auto items = Items();
  const auto size = static_cast<uint32_t>(items.size() + 32);
  APE_Tags tag;
  // Header and items are correct and 32 zero bytes stand where the footer belongs, so the missing
  // signature is what makes the read fail.
  EXPECT_FALSE(ReadAt(tag, Concat({Block(2000, size, 2, HasHeader | IsHeader), items, std::vector<uint8_t>(32, 0)}), 0).ok);
  // A header whose size runs past the end of the file.
  EXPECT_FALSE(ReadAt(tag, Concat({Block(2000, size + 1, 2, HasHeader | IsHeader), items, Block(2000, size, 2, HasHeader)}), 0).ok);
  // A header block that says the tag has no header.
  EXPECT_FALSE(ReadAt(tag, Concat({Block(2000, size, 2, IsHeader), items, Block(2000, size, 2, 0)}), 0).ok);
  EXPECT_TRUE(ReadAt(tag, Tag(items, 2), 0).ok);
}

TEST(APERead, BackwardSearchFromTheEndPassesAnID3v1Record) {
  // The file has 300 + 101 + 128 = 529 bytes and the search starts at 497, inside the ID3v1
  // record. The footer begins at 369, 128 bytes further back; the tag's last byte is 400.
  const auto file = Concat({std::vector<uint8_t>(300, 0x11), Tag(Items(), 2), Ascii("TAG"), std::vector<uint8_t>(125, 0)});
  APE_Tags tag;
  const ReadResult r = ReadAt(tag, file, static_cast<int64_t>(file.size()) - 32, TagDirection::Backward, 1024);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.range.Start, 300);
  EXPECT_EQ(r.range.End, static_cast<int64_t>(file.size()) - 129);
}

TEST(APERead, ItemsKeepWhatTheyHold) {
  // The length is given because the bytes hold zeros, at which a plain C string would end. The key
  // of 255 bytes is the longest these tests expect to be read.
  const std::string binary("\x00\xFF\xD8\xFF\xE0 cover \x00\xC3", 13);
  const std::string key255(255, 'K');
  const auto items = Concat({Item("Title", "Caf\xC3\xA9 \xFF\xFE ok"), Item("Empty", ""),
                             Item("Cover Art (Front)", binary, 1 << 1), Item(key255, "long key"),
                             Item("Link", "http://x", 2 << 1), Item("List", std::string("one\0two", 7))});
  APE_Tags tag;
  ASSERT_TRUE(ReadFooter(tag, Concat({Ascii("audio"), Tag(items, 6)})).ok);
  ASSERT_EQ(tag.GetItemCount(), 6);
  // Text that is not UTF-8 becomes U+FFFD; the rest of the tag is read.
  EXPECT_EQ(*tag.GetValue(0), u"Caf\u00E9 \uFFFD\uFFFD ok");
  EXPECT_EQ(*tag.GetValue(1), u"");
  EXPECT_EQ(tag.GetType(1), APE_Tags::TextItem);
  EXPECT_EQ(tag.GetType(2), APE_Tags::BinaryItem);
  EXPECT_EQ(*tag.GetBytes(2), binary);
  EXPECT_EQ(*tag.GetKey(3), U16(key255));
  EXPECT_EQ(tag.GetType(4), APE_Tags::LinkItem);
  EXPECT_EQ(*tag.GetValue(4), u"http://x");
  // A text value ends at its first 0 byte.
  EXPECT_EQ(*tag.GetValue(5), u"one");
  EXPECT_EQ(tag.GetValue(6), nullptr);
  EXPECT_EQ(tag.GetType(-1), -1);

  // The binary bytes go back into the file unchanged.
  const auto rendered = tagtest::Rendered(tag);
  // The search is for key, 0 byte and value together; 18 is the 17 characters of the key plus that
  // 0. Decoding the value as UTF-8 on the way would have replaced bytes such as 0xFF.
  const std::string asText(rendered.begin(), rendered.end());
  EXPECT_NE(asText.find(std::string("Cover Art (Front)\0", 18) + binary), std::string::npos);
}

TEST(APERead, KeyOf256BytesWithoutItsZeroFails) {
  APE_Tags tag;
  // Item does write a 0 after the key, but as its 257th byte. The 255-byte key that is read
  // elsewhere has its 0 as the 256th, so the limit lies between the two.
  const auto items = Item(std::string(256, 'K'), "v");
  EXPECT_FALSE(ReadFooter(tag, Concat({Ascii("audio"), Tag(items, 1)})).ok);
}

TEST(APEItems, FindItemIgnoresCaseAndToAnyTakesTheFirst) {
  APE_Tags tag;
  // The two track items differ in the case of their keys and in their numbers: Track must come out
  // as 7 from the first, not 9. Of "7/12" and "2004-05-01" just the leading number counts.
  tag.AddItem(u"TRACK", u"7/12", 0);
  tag.AddItem(u"track", u"9", 0);
  tag.AddItem(u"YEAR", u"2004-05-01", 0);
  tag.AddItem(u"title", u"T", 0);
  tag.AddItem(u"Genre", u"", 0);
  EXPECT_EQ(tag.FindItem(u"Track"), 0);
  EXPECT_EQ(tag.FindItem(u"Album"), -1);
  const ANY_Tags any = tag.ToAny();
  EXPECT_EQ(any.Track, 7);
  EXPECT_EQ(any.Year, 2004);
  EXPECT_EQ(any.Title, u"T");
  EXPECT_EQ(any.Genre, u"");
  EXPECT_EQ(any.Artist, u"");

  // Text that does not begin with a digit gives -1, the value of an unset number; this includes
  // the year with a minus sign.
  APE_Tags words;
  words.AddItem(u"Track", u"none", 0);
  words.AddItem(u"Year", u"-5", 0);
  EXPECT_EQ(words.ToAny().Track, -1);
  EXPECT_EQ(words.ToAny().Year, -1);
}

TEST(APERender, FromAnyRendersHeaderItemsAndFooter) {
  ANY_Tags any;
  any.Track = 3;
  any.Year = 1999;
  any.Title = u"T\u00E9";
  any.Comment = u"C";
  any.Encoder = u"not used";
  APE_Tags tag;
  tag.FromAny(&any);
  // The order of the items is fixed, the track gets a leading zero, and Encoder and the empty
  // fields produce no item. The items take 16 + 17 + 17 + 17 = 67 bytes, the accented letter being
  // two bytes in UTF-8, so size is 99.
  const auto items = Concat({Item("Track", "03"), Item("Year", "1999"), Item("Title", "T\xC3\xA9"), Item("Comment", "C")});
  const auto size = static_cast<uint32_t>(items.size() + 32);
  EXPECT_EQ(tagtest::Rendered(tag),
            Concat({Block(2000, size, 4, 0xA0000000), items, Block(2000, size, 4, 0x80000000)}));

  // A track of 0 counts as unset: it is not written and comes back as -1. The count of 1 also
  // shows that FromAny replaced the four earlier items.
  ANY_Tags sparse;
  sparse.Track = 0;
  sparse.Artist = u"A";
  tag.FromAny(&sparse);
  ASSERT_EQ(tag.GetItemCount(), 1);
  EXPECT_EQ(*tag.GetKey(0), u"Artist");
  const ANY_Tags back = tag.ToAny();
  EXPECT_EQ(back.Track, -1);
  EXPECT_EQ(back.Year, -1);
}

TEST(APERender, EmptyTagRendersNothingAndRereadsWhatItWrote) {
  APE_Tags empty;
  // Without items there are no blocks either; a header and footer around nothing would state a
  // count of 0, which the reader refuses.
  EXPECT_TRUE(tagtest::Rendered(empty).empty());
  TempDir dir;
  EXPECT_FALSE(tagtest::WriteTagFile(empty, dir / "empty.ape"));

  APE_Tags tag;
  tag.AddItem(u"Title", u"\u65E5\u672C", 0);
  tag.AddItem(u"Cover Art (Front)", u"bytes", 1);
  ASSERT_TRUE(tagtest::WriteTagFile(tag, dir / "tag.ape"));
  APE_Tags back;
  const auto bytes = testsupport::ReadBytes(dir / "tag.ape");
  ASSERT_TRUE(ReadAt(back, bytes, 0).ok);
  EXPECT_EQ(*back.GetValue(0), u"\u65E5\u672C");
  EXPECT_EQ(back.GetType(1), APE_Tags::BinaryItem);
  EXPECT_EQ(*back.GetBytes(1), "bytes");
}

TEST(APEReport, RowsOfATag) {
  // A tag that was not read from a file reports version 2.0. Dots fill the labels up to one
  // column, and a binary item shows a placeholder instead of its bytes.
  APE_Tags tag;
  tag.AddItem(u"Title", u"Song", 0);
  tag.AddItem(u"Cover Art (Front)", u"x", 1);
  tag.AddItem(u"Empty", u"", 0);
  EXPECT_EQ(tagtest::Report(tag),
            "[---\u00BB APE TAG INFORMATIONS \u00AB---]\n"
            "\n"
            "[*] Version....................... v2.0\n"
            "[*] Number of fields.............. 3\n"
            "[*] Field definitions.............\n"
            "   [>] Title...................... \"Song\"\n"
            "   [>] Cover Art (Front).......... (binary data)\n"
            "   [>] Empty...................... \"\"\n");
}

TEST(APETools, ReadsWhatMutagenWrites) {
  REQUIRE_MUTAGEN();
  TempDir dir;
  const fs::path file = dir / "small.mpc";
  // mutagen appends its tag behind these 100 bytes, so the range has to start at 100 and end with
  // the file.
  testsupport::WriteBytes(file, std::vector<uint8_t>(100, 0));
  tagtest::RunMutagen(
      "import sys\n"
      "from mutagen.apev2 import APEv2, APEValue, BINARY, EXTERNAL\n"
      "t = APEv2()\n"
      "t['Title'] = 'Caf\\u00e9 \\u65e5\\u672c'\n"
      "t['Artist'] = 'Band'\n"
      "t['Album'] = 'Record'\n"
      "t['Track'] = '3/12'\n"
      "t['Year'] = '2004'\n"
      "t['Genre'] = 'Jazz'\n"
      "t['Comment'] = 'Said'\n"
      "t['Cover Art (Front)'] = APEValue(b'front.jpg\\x00\\xff\\xd8\\xff\\x00\\x01', BINARY)\n"
      "t['Homepage'] = APEValue('http://example.org', EXTERNAL)\n"
      "t.save(sys.argv[1])\n",
      {file.string()});
  APE_Tags tag;
  const auto bytes = testsupport::ReadBytes(file);
  const ReadResult r = ReadFooter(tag, bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.range.Start, 100);
  EXPECT_EQ(r.range.End, static_cast<int64_t>(bytes.size()) - 1);
  EXPECT_EQ(tag.GetVersion(), 2000);
  const ANY_Tags any = tag.ToAny();
  EXPECT_EQ(any.Title, u"Caf\u00E9 \u65E5\u672C");
  EXPECT_EQ(any.Artist, u"Band");
  EXPECT_EQ(any.Album, u"Record");
  EXPECT_EQ(any.Track, 3);
  EXPECT_EQ(any.Year, 2004);
  EXPECT_EQ(any.Genre, u"Jazz");
  EXPECT_EQ(any.Comment, u"Said");
  // Looked up by key so that the test does not depend on the order in which mutagen writes the
  // items, and in lower case because the search ignores case.
  const int32_t cover = tag.FindItem(u"cover art (front)");
  ASSERT_GE(cover, 0);
  EXPECT_EQ(tag.GetType(cover), APE_Tags::BinaryItem);
  EXPECT_EQ(*tag.GetBytes(cover), std::string("front.jpg\0\xFF\xD8\xFF\0\x01", 15));
  const int32_t link = tag.FindItem(u"Homepage");
  ASSERT_GE(link, 0);
  EXPECT_EQ(tag.GetType(link), APE_Tags::LinkItem);
  EXPECT_EQ(*tag.GetValue(link), u"http://example.org");
}

TEST(APETools, MutagenReadsWhatWeWrite) {
  REQUIRE_MUTAGEN();
  ANY_Tags any;
  any.Track = 5;
  any.Year = 2001;
  any.Title = u"Caf\u00E9 \u65E5\u672C";
  any.Artist = u"Band";
  any.Album = u"Record";
  any.Genre = u"Rock";
  any.Comment = u"Said";
  APE_Tags tag;
  // FromAny comes first because it replaces the contents; the two added items then follow its
  // seven fields, which makes the 9 in the expected blocks.
  tag.FromAny(&any);
  tag.AddItem(u"Cover Art (Front)", u"front.jpg", APE_Tags::BinaryItem);
  tag.AddItem(u"Homepage", u"http://example.org", APE_Tags::LinkItem);
  const auto rendered = tagtest::Rendered(tag);
  TempDir dir;
  const fs::path file = dir / "ours.mpc";
  testsupport::WriteBytes(file, Concat({std::vector<uint8_t>(100, 0), rendered}));

  const std::string out = tagtest::RunMutagen(
      "import sys, struct\n"
      "from mutagen.apev2 import APEv2\n"
      "t = APEv2(sys.argv[1])\n"
      "kinds = {0: 'text', 1: 'binary', 2: 'link'}\n"
      "for k in t.keys():\n"
      "    v = t[k]\n"
      "    print(k, kinds[v.kind], v.value.hex() if v.kind == 1 else v.value)\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "for block in (data[100:132], data[-32:]):\n"
      "    print(block[:8].decode(), *struct.unpack('<IIII', block[8:24]))\n",
      {file.string()});
  // Both blocks must state this size: all that was rendered except the 32-byte header.
  const auto size = static_cast<uint32_t>(rendered.size() - 32);
  EXPECT_EQ(out,
            "Track text 05\n"
            "Year text 2001\n"
            "Title text Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\n"
            "Artist text Band\n"
            "Album text Record\n"
            "Genre text Rock\n"
            "Comment text Said\n"
            "Cover Art (Front) binary 66726f6e742e6a7067\n"
            "Homepage link http://example.org\n"
            "APETAGEX 2000 " + std::to_string(size) + " 9 " + std::to_string(0xA0000000u) + "\n" +
            "APETAGEX 2000 " + std::to_string(size) + " 9 " + std::to_string(0x80000000u) + "\n");
}
