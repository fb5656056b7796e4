// ID3v1 records: reading, rendering, limits, the APE-tag trap, and what mutagen and lame
// make of them.
#include <gtest/gtest.h>

#include <cstring>

#include "baselib/tags/ID3v1_Tags.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using testsupport::U16;
using testsupport::U8;
using tagtest::Ascii;
using tagtest::Concat;
namespace fs = std::filesystem;

namespace {

// A record: "TAG" + fields; each text is NUL-padded to its width.
std::vector<uint8_t> Record(const std::string& title, const std::string& artist, const std::string& album,
                            const std::string& year, const std::string& comment, uint8_t b125, uint8_t b126,
                            uint8_t genre) {
  // The zeros are the padding. A text as wide as its field ends without a terminator, and put cuts
  // a longer one. The fields lie back to back, so the 28 bytes of comment from 97 end right before
  // byte 125.
  std::vector<uint8_t> r(128, 0);
  std::memcpy(r.data(), "TAG", 3);
  auto put = [&](size_t at, size_t width, const std::string& text) {
    std::memcpy(r.data() + at, text.data(), std::min(width, text.size()));
  };
  put(3, 30, title);
  put(33, 30, artist);
  put(63, 30, album);
  put(93, 4, year);
  put(97, 28, comment);
  r[125] = b125;
  r[126] = b126;
  r[127] = genre;
  return r;
}

// Hands back the tag's fields even when the read failed, so a caller that cares about failure must
// pass found.
ANY_Tags ReadRecord(const std::vector<uint8_t>& bytes, bool* found = nullptr) {
  TempDir dir;
  auto reader = tagtest::ReaderOver(dir.path(), bytes);
  ID3v1_Tags tag;
  const bool ok = tag.Read(reader.get(), nullptr, TagDirection::Here, 0);
  if (found) *found = ok;
  return tag.ToAny();
}

// Shares its name with the builder of raw bytes above; the argument types pick the overload. Here
// -1 leaves track or year unset.
ANY_Tags Record(int32_t track, int32_t year, std::u16string title = u"", std::u16string genre = u"") {
  ANY_Tags any;
  any.Track = track;
  any.Year = year;
  any.Title = std::move(title);
  any.Genre = std::move(genre);
  return any;
}

std::vector<uint8_t> Render(const ANY_Tags& any) {
  ID3v1_Tags tag;
  tag.FromAny(&any);
  return tagtest::Rendered(tag);
}

}  // namespace

TEST(ID3v1Read, ReadsTheFields) {
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
    int32_t track, year;
    std::u16string title, genre, comment;
  };
  // Genre 0 is Blues, so a zero byte does name a genre, while 200 and 255 give none. Byte 126 is
  // taken as the track (0x42 is 66) even where byte 125 is not 0, and the comment still ends after
  // 28 characters. A year of "0000" and a track byte of 0 read as -1; the blank behind "Song " is
  // kept.
  const Case cases[] = {
      {"genre 17", Record("Song ", "", "", "1999", "c", 0, 3, 17), 3, 1999, u"Song ", u"Rock", u"c"},
      {"genre 200", Record("", "", "", "", "", 0, 0, 200), -1, -1, u"", u"", u""},
      {"genre 255", Record("", "", "", "", "", 0, 0, 255), -1, -1, u"", u"", u""},
      {"ID3v1.0 comment reaching the track byte",
       Record("", "", "", "", std::string(28, 'x'), 0x41, 0x42, 255), 66, -1, u"", u"",
       U16(std::string(28, 'x'))},
      {"blank-led year", Record("", "", "", " 999", "", 0, 0, 0), -1, 999, u"", u"Blues", u""},
      {"year 0 unset", Record("", "", "", "0000", "", 0, 0, 255), -1, -1, u"", u"", u""},
      {"code page 1252", Record("caf\xE9 \x80", "", "", "", "", 0, 0, 255), -1, -1, u"caf\u00E9 \u20AC", u"", u""},
      {"30 characters, no terminator", Record(std::string(30, 'T'), "A", "", "", "", 0, 0, 255), -1, -1,
       U16(std::string(30, 'T')), u"", u""},
  };
  for (const Case& c : cases) {
    bool found = false;
    const ANY_Tags any = ReadRecord(c.record, &found);
    EXPECT_TRUE(found) << c.name;
    EXPECT_EQ(any.Track, c.track) << c.name;
    EXPECT_EQ(any.Year, c.year) << c.name;
    EXPECT_EQ(any.Title, c.title) << c.name;
    EXPECT_EQ(any.Genre, c.genre) << c.name;
    EXPECT_EQ(any.Comment, c.comment) << c.name;
  }
}

TEST(ID3v1Read, NeedsTagAndAllBytes) {
  // found starts out true, so the false has to come from the read. The record is first cut by one
  // byte, then whole with one letter changed.
  bool found = true;
  auto record = Record("x", "", "", "", "", 0, 0, 0);
  ReadRecord(std::vector<uint8_t>(record.begin(), record.end() - 1), &found);
  EXPECT_FALSE(found) << "127 bytes";
  record[0] = 't';
  ReadRecord(record, &found);
  EXPECT_FALSE(found) << "lower-case tag";
}

TEST(ID3v1Read, RangeAndBackwardSearchFromTheEnd) {
  TempDir dir;
  // The file has 1128 bytes and the search starts at its end, so it has to step back 128 bytes to
  // the record at 1000. End is the record's last byte, hence 1127.
  const auto bytes = Concat({std::vector<uint8_t>(1000, 0xFF), Record("x", "", "", "", "", 0, 0, 0)});
  auto reader = tagtest::ReaderOver(dir.path(), bytes);
  ASSERT_TRUE(reader->Seek(static_cast<int64_t>(bytes.size()), 0));
  ID3v1_Tags tag;
  TagRange range;
  ASSERT_TRUE(tag.Read(reader.get(), &range, TagDirection::Backward, 1024));
  EXPECT_EQ(range.Start, 1000);
  EXPECT_EQ(range.End, 1127);
  EXPECT_EQ(range.Size, 128);
}

TEST(ID3v1Read, DoesNotTakeAnApeTagForARecord) {
  // An APE tag with header, one item and footer, and no ID3v1 record after it: the
  // backward search passes over the "TAG" of both "APETAGEX" blocks.
  auto block = [](uint32_t flags) {
    std::vector<uint8_t> b = Ascii("APETAGEX");
    auto le32 = [&b](uint32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    le32(2000);
    // Footer, item size and flags, key with its 0, and value: 146 bytes, the header not counted.
    le32(32 + 8 + 6 + 100);
    le32(1);
    le32(flags);
    b.resize(32, 0);
    return b;
  };
  std::vector<uint8_t> item = {100, 0, 0, 0, 0, 0, 0, 0};
  const auto key = Ascii("Title");
  item.insert(item.end(), key.begin(), key.end());
  item.push_back(0);
  item.resize(item.size() + 100, 'v');
  // The filler behind the footer matters: the file has 706 bytes and the footer's "TAG" is at 549,
  // so a record's 128 bytes would still fit there (549 + 128 = 677). A lack of bytes therefore
  // cannot be the reason for passing it over.
  const auto bytes = Concat({std::vector<uint8_t>(400, 0xFF), block(0xA0000000), item, block(0x80000000),
                             std::vector<uint8_t>(128, 0xEE)});
  TempDir dir;
  auto reader = tagtest::ReaderOver(dir.path(), bytes);
  ASSERT_TRUE(reader->Seek(static_cast<int64_t>(bytes.size()), 0));
  ID3v1_Tags tag;
  EXPECT_FALSE(tag.Read(reader.get(), nullptr, TagDirection::Backward, 1024));

  // A real record behind the APE tag is still found.
  const auto tagged = Concat({std::vector<uint8_t>(400, 0xFF), block(0xA0000000), item, block(0x80000000),
                              Record("EXcellent", "", "", "", "", 0, 0, 0)});
  // The title makes this record begin with "TAGEXcellent", so an "EX" behind "TAG" is not enough
  // to tell an APE block from a record. The second file has its own name because the old reader
  // still exists while the new one is made.
  reader = tagtest::ReaderOver(dir.path(), tagged, "tagged.bin");
  ASSERT_TRUE(reader->Seek(static_cast<int64_t>(tagged.size()), 0));
  TagRange range;
  ASSERT_TRUE(tag.Read(reader.get(), &range, TagDirection::Backward, 1024));
  EXPECT_EQ(range.Start, static_cast<int64_t>(tagged.size()) - 128);
  EXPECT_EQ(tag.ToAny().Title, u"EXcellent");
}

TEST(ID3v1Render, WritesTheFieldsAndLimits) {
  struct Case {
    const char* name;
    ANY_Tags any;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  // Genre names match as a whole, without regard to case or to blanks around them, and 255 stands
  // for no match. A number that does not fit is left out rather than cut: year 10000 leaves four
  // zeros, track 300 a 0. The title case looks at byte 32, the 30th of the title, and at byte 33,
  // where the artist begins.
  const Case cases[] = {
      {"genre rock with blanks", Record(-1, -1, u"", u"  rOcK "), 127, {17}},
      {"unknown genre", Record(-1, -1, u"", u"Polka Rock"), 127, {255}},
      {"year 999", Record(-1, 999), 93, Ascii(" 999")},
      {"year 2024", Record(-1, 2024), 93, Ascii("2024")},
      {"year unset", Record(-1, -1), 93, {0, 0, 0, 0}},
      {"year 10000 too wide", Record(-1, 10000), 93, {0, 0, 0, 0}},
      {"track 7", Record(7, -1), 125, {0, 7}},
      {"track 255", Record(255, -1), 125, {0, 255}},
      {"track 300 too big", Record(300, -1), 125, {0, 0}},
      {"title cut at 30", Record(-1, -1, U16(std::string(35, 'a'))), 32, {'a', 0}},
      {"title in 1252", Record(-1, -1, u"\u20AC\u00FF"), 3, {0x80, 0xFF, 0}},
  };
  for (const Case& c : cases) {
    const auto bytes = Render(c.any);
    ASSERT_EQ(bytes.size(), 128u) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + c.at, bytes.begin() + c.at + c.bytes.size()), c.bytes)
        << c.name;
  }
}

TEST(ID3v1Render, EmptyRecordAndCommentWidth) {
  const auto empty = Render(ANY_Tags());
  // An empty record is not all zeros behind "TAG": genre 0 would read back as Blues, so the last
  // byte is 255.
  std::vector<uint8_t> expected = Concat({Ascii("TAG"), std::vector<uint8_t>(124, 0), {255}});
  EXPECT_EQ(empty, expected);

  ANY_Tags any = Record(5, -1);
  any.Comment = U16(std::string(40, 'c'));
  any.Artist = u"Artist";
  const auto bytes = Render(any);
  // Of the 40 characters 28 fit, the last at byte 124, which leaves 125 as the 0 in front of the
  // track number.
  EXPECT_EQ(bytes[97 + 27], 'c');
  EXPECT_EQ(bytes[125], 0);
  EXPECT_EQ(bytes[126], 5);
  EXPECT_EQ(std::string(bytes.begin() + 33, bytes.begin() + 39), "Artist");
}

TEST(ID3v1Render, FromAnyReplacesTheContentsAndDropsTheRendering) {
  ID3v1_Tags tag;
  ANY_Tags any = Record(3, 2001, u"First");
  tag.FromAny(&any);
  // Rendering first gives the next FromAny a rendering to discard. The second contents also show
  // that a track of -9 comes back as -1, and the null argument at the end leaves the contents as
  // they were.
  const auto first = tagtest::Rendered(tag);
  any = Record(-9, -1, u"Second");
  tag.FromAny(&any);
  EXPECT_FALSE(tag.IsPrepared());
  const ANY_Tags back = tag.ToAny();
  EXPECT_EQ(back.Title, u"Second");
  EXPECT_EQ(back.Track, -1);
  EXPECT_EQ(back.Year, -1);
  EXPECT_NE(tagtest::Rendered(tag), first);
  tag.FromAny(nullptr);
  EXPECT_EQ(tag.ToAny().Title, u"Second");
}

// Our rendering, appended to a small file, as mutagen reads it.
TEST(ID3v1Tools, MutagenReadsOurRecord) {
  REQUIRE_MUTAGEN();
  TempDir dir;
  ANY_Tags any = Record(12, 1987, u"Caf\u00E9 Title", u"Rock & Roll");
  any.Artist = u"The Artist";
  any.Album = u"An Album";
  any.Comment = u"Short comment";
  ID3v1_Tags tag;
  tag.FromAny(&any);
  testsupport::WriteBytes(dir / "t.mp3", Concat({std::vector<uint8_t>(256, 0), tagtest::Rendered(tag)}));
  // The script parses the last 128 bytes alone and prints the raw genre byte as well, since the
  // frame shows the genre by name. Frames without a language print an empty word, hence the two
  // blanks in those lines.
  const std::string out = tagtest::RunMutagen(
      "import sys\n"
      "from mutagen.id3 import ParseID3v1\n"
      "data = open(sys.argv[1], 'rb').read()[-128:]\n"
      "frames = ParseID3v1(data)\n"
      "for k in sorted(frames):\n"
      "    f = frames[k]\n"
      "    print(k, getattr(f, 'lang', ''), '|'.join(f.genres if k == 'TCON' else [str(t) for t in f.text]))\n"
      "print('genre byte', data[127])\n",
      {(dir / "t.mp3").string()});
  EXPECT_EQ(out,
            "COMM eng Short comment\n"
            "TALB  An Album\n"
            "TCON  Rock & Roll\n"
            "TDRC  1987\n"
            "TIT2  Caf\xC3\xA9 Title\n"
            "TPE1  The Artist\n"
            "TRCK  12\n"
            "genre byte 78\n");
}

// What lame writes, we read.
TEST(ID3v1Tools, ReadsWhatLameWrites) {
  REQUIRE_TOOL("lame");
  TempDir dir;
  REQUIRE_TOOL("sox");
  const fs::path mp3 = tagtest::MakeMp3(dir.path(), "s.mp3",
                                        "--id3v1-only --tt 'Lame Title' --ta 'Lame Artist' --tl 'Lame Album' "
                                        "--ty 2003 --tn 9 --tg Jazz --tc 'lame comment'");
  ASSERT_FALSE(mp3.empty());
  auto reader = tagtest::OpenReader(mp3);
  ASSERT_TRUE(reader);
  // The search runs backwards from the end, and the range check then shows that the record is the
  // last thing in the file.
  ASSERT_TRUE(reader->Seek(reader->Size, 0));
  ID3v1_Tags tag;
  TagRange range;
  ASSERT_TRUE(tag.Read(reader.get(), &range, TagDirection::Backward, 1024));
  EXPECT_EQ(range.End, reader->Size - 1);
  const ANY_Tags any = tag.ToAny();
  EXPECT_EQ(U8(any.Title), "Lame Title");
  EXPECT_EQ(U8(any.Artist), "Lame Artist");
  EXPECT_EQ(U8(any.Album), "Lame Album");
  EXPECT_EQ(any.Year, 2003);
  EXPECT_EQ(any.Track, 9);
  EXPECT_EQ(U8(any.Genre), "Jazz");
  EXPECT_EQ(U8(any.Comment), "lame comment");
}
