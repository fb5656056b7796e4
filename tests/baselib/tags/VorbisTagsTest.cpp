// Vorbis comment bodies: reading within the file or a FLAC block, hostile lengths and
// counts, conversions, the rendering and report, and the tools that write and read them
// (metaflac, vorbiscomment, mutagen).
#include <gtest/gtest.h>

#include "baselib/tags/Vorbis_Tags.h"
#include "tests/baselib/tags/ContainerBytes.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using tagtest::Ascii;
using tagtest::Concat;
using tagtest::LE32;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::U8;
namespace fs = std::filesystem;

namespace {

// A string as it stands in a comment body: its length in 32 bits, then the bytes, with no
// terminator. The length counts UTF-8 bytes, not characters, so "A=1" takes 4 + 3 = 7 bytes and a
// value of one accented letter counts as two.
std::vector<uint8_t> String(const std::string& text) {
  return Concat({LE32(static_cast<uint32_t>(text.size())), Ascii(text)});
}

// Vendor string, 32-bit comment count, then the comments, with no framing bit after them. The
// count is taken from the vector and so is always true; cases that need a false count put the
// pieces together by hand. Body("v", {}) is 4 + 1 + 4 = 9 bytes.
std::vector<uint8_t> Body(const std::string& vendor, const std::vector<std::string>& comments) {
  std::vector<uint8_t> body = Concat({String(vendor), LE32(static_cast<uint32_t>(comments.size()))});
  for (const std::string& comment : comments) body = Concat({body, String(comment)});
  return body;
}

// What is left of a read once ReadBody has let go of its reader and folder.
struct ReadResult {
  bool ok = false;
  TagRange range;
  int64_t after = -1;  // the reader's position after the read
};

// Reads the body at offset `at` of bytes: with Read, or with ReadBlock when a block
// length is given.
ReadResult ReadBody(Vorbis_Tags& tag, const std::vector<uint8_t>& bytes, int64_t at = 0, int64_t blockLength = -1) {
  // Declared before the reader, so the reader is destroyed first and no longer has the file open
  // when the folder object goes.
  TempDir dir;
  auto reader = tagtest::ReaderOver(dir.path(), bytes);
  ReadResult result;
  reader->Seek(at, 0);
  // Only a negative length selects Read. Length 0 must reach ReadBlock, because an empty block is
  // one of the cases tested.
  result.ok = blockLength < 0 ? tag.Read(reader.get(), &result.range, TagDirection::Here, 0)
                              : tag.ReadBlock(reader.get(), &result.range, blockLength);
  // Taken after failed reads too, since ReadBlock has to leave the reader at the block's end
  // either way.
  result.after = reader->Tell();
  return result;
}

// "NAME=value" per comment, one a line, after "vendor=" and the vendor.
std::string Listing(const Vorbis_Tags& tag) {
  // GetName and GetValue return pointers that are null past the last comment, so the loop must
  // stay below the count.
  std::string text = "vendor=" + U8(tag.GetVendor()) + "\n";
  for (int32_t i = 0; i < tag.GetCommentCount(); ++i) text += U8(*tag.GetName(i)) + "=" + U8(*tag.GetValue(i)) + "\n";
  return text;
}

}  // namespace

TEST(VorbisRead, SplitsCommentsAndReportsTheRange) {
  Vorbis_Tags tag;
  // One comment for each rule of splitting: a second equals sign, no equals sign, the same name in
  // two spellings, an empty name and a value that is not ASCII.
  const auto body = Body("ref", {"title=A=B", "NoEquals", "Genre=Jazz", "genre=Second", "=no name", "ARTIST=\xC3\xA9"});
  const ReadResult r = ReadBody(tag, Concat({Ascii("xx"), body, Ascii("after")}), 2);
  ASSERT_TRUE(r.ok);
  // The two bytes in front are not part of the range. The body is 91 bytes long, so it runs from 2
  // to 92: End is the last byte of the body, not the one after it.
  EXPECT_EQ(r.range.Start, 2);
  EXPECT_EQ(r.range.Size, static_cast<int64_t>(body.size()));
  EXPECT_EQ(r.range.End, 2 + static_cast<int64_t>(body.size()) - 1);
  // The split is at the first equals sign, names come out in upper case, and a comment without an
  // equals sign becomes a name with an empty value. Duplicates and the nameless comment stay, in
  // file order.
  EXPECT_EQ(Listing(tag), "vendor=ref\nTITLE=A=B\nNOEQUALS=\nGENRE=Jazz\nGENRE=Second\n=no name\nARTIST=\xC3\xA9\n");
  // The lookup ignores case and gives the first of the two genres; ToAny below makes the same
  // choice.
  EXPECT_EQ(*tag.FindComment(u"genre"), u"Jazz");
  EXPECT_EQ(tag.FindComment(u"ALBUM"), nullptr);
  EXPECT_EQ(tag.GetName(6), nullptr);
  EXPECT_EQ(tag.ToAny().Genre, u"Jazz");

  // The smallest body that can be read: a vendor length of 0 and a count of 0, four bytes each.
  Vorbis_Tags empty;
  const ReadResult e = ReadBody(empty, std::vector<uint8_t>(8, 0));
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.range.Size, 8);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(VorbisRead, HostileLengthsAndCountsFailAndLeaveTheObjectEmpty) {
  // A comment takes at least the 4 bytes of its length, which bounds the count. With a count of 3
  // there are 7 + 4 = 11 bytes left where 12 are needed. With a count of 2 there are 14 left where
  // 8 would do, so that case gets as far as the second comment, which claims 9 bytes and has 3.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"vendor length past the end", Concat({LE32(100), Ascii("vendor"), LE32(0)})},
      {"vendor length 0xFFFFFFFF", Concat({LE32(0xFFFFFFFF), Ascii("vendor"), LE32(0)})},
      {"count 0xFFFFFFFF", Concat({String("v"), LE32(0xFFFFFFFF), String("A=1")})},
      {"count one more than the bytes left can hold", Concat({String("v"), LE32(3), String("A=1"), LE32(0)})},
      {"count fits but a comment is cut", Concat({String("v"), LE32(2), String("A=1"), LE32(9), Ascii("B=2")})},
      {"no count", String("v")},
      {"three bytes", {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vorbis_Tags tag;
    // The old comment makes the IsEmpty check mean something: a failed read must drop what the tag
    // held before, and also the comments it had already read, such as "A=1".
    tag.AddComment(u"OLD", u"x");
    EXPECT_FALSE(ReadBody(tag, c.bytes).ok);
    EXPECT_TRUE(tag.IsEmpty());
  }
}

TEST(VorbisRead, ReadBlockStaysInsideTheBlockAndLeavesTheReaderAtItsEnd) {
  const auto body = Body("v", {"TITLE=inside"});
  const auto blockLength = static_cast<int64_t>(body.size());
  // The second comment is whole in the file, but past the block's end.
  const auto overrun = Concat({String("v"), LE32(2), String("TITLE=inside")});
  // Two of these follow each block, so a reader that ignored the block's length would find whole
  // comments there. For the block that holds only a count of 2, they would be exactly the two it
  // asks for.
  const auto next = String("TITLE=next block");
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    int64_t length;
    bool ok;
  } cases[] = {
      {"a well-formed block", body, blockLength, true},
      {"a block longer than its comment", Concat({body, Ascii("pad")}), blockLength + 3, true},
      {"a comment that runs past its block", overrun, static_cast<int64_t>(overrun.size()), false},
      {"a count that only the next block could hold", Concat({String("v"), LE32(2)}), 9, false},
      {"a block of length 0", {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vorbis_Tags tag;
    // The four bytes in front shift the block, so positions measured from the start of the file
    // and lengths within the block cannot be mixed up unnoticed.
    const ReadResult r = ReadBody(tag, Concat({Ascii("hdr!"), c.block, next, next}), 4, c.length);
    EXPECT_EQ(r.ok, c.ok);
    // Holds for failures as well, so the caller can go on with the next block. The padded block
    // ends at 4 + 28 = 32, although its comment ends at 29.
    EXPECT_EQ(r.after, 4 + c.length);
    if (c.ok) {
      EXPECT_EQ(Listing(tag), "vendor=v\nTITLE=inside\n");
      // The range covers the 25 bytes of the comment body and leaves out the padding.
      EXPECT_EQ(r.range.Size, blockLength);
    }
  }
  // A block that says it runs past the end of the file leaves the reader at the end.
  Vorbis_Tags tag;
  // The block claims 1000 bytes and the file has 29. The comment itself is whole, so the read
  // succeeds.
  const ReadResult r = ReadBody(tag, Concat({Ascii("hdr!"), body}), 4, 1000);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.after, 4 + blockLength);
}

TEST(VorbisConvert, FromAnyAndToAny) {
  ANY_Tags any;
  any.Track = 3;
  Vorbis_Tags tag;
  tag.FromAny(&any);
  // An unset year gives no DATE, while the text fields are written even when empty. The track is
  // padded to two digits.
  EXPECT_EQ(tagtest::Rendered(tag),
            Body("", {"TRACKNUMBER=03", "TITLE=", "ARTIST=", "ALBUM=", "GENRE=", "COMMENT="}));

  any.Year = 2004;
  any.Title = u"T\u00E9";
  any.Artist = u"A";
  any.Album = u"B";
  any.Genre = u"G";
  any.Comment = u"C";
  any.Encoder = u"enc";
  // FromAny replaces the earlier comments, so TRACKNUMBER appears once. The encoder has no comment
  // of its own: it becomes the vendor string, and ToAny takes it back from there.
  tag.FromAny(&any);
  EXPECT_EQ(Listing(tag), "vendor=enc\nTRACKNUMBER=03\nDATE=2004\nTITLE=T\xC3\xA9\nARTIST=A\nALBUM=B\nGENRE=G\nCOMMENT=C\n");
  const ANY_Tags back = tag.ToAny();
  EXPECT_EQ(back.Track, 3);
  EXPECT_EQ(back.Year, 2004);
  EXPECT_EQ(back.Title, u"T\u00E9");
  EXPECT_EQ(back.Encoder, u"enc");

  // Year and track are taken from the number at the front of the text, so "2004-05-01" gives 2004
  // and "7/12" gives 7.
  Vorbis_Tags dates;
  dates.AddComment(u"date", u"2004-05-01");
  dates.AddComment(u"tracknumber", u"7/12");
  EXPECT_EQ(dates.ToAny().Year, 2004);
  EXPECT_EQ(dates.ToAny().Track, 7);
  EXPECT_EQ(*dates.GetName(0), u"DATE");
}

TEST(VorbisConvert, RenderingFollowsChanges) {
  Vorbis_Tags tag;
  EXPECT_EQ(tagtest::Rendered(tag), std::vector<uint8_t>(8, 0));
  tag.SetVendor(u"v");
  // Rendered calls PrepareData only when IsPrepared is false. A change that left the flag set
  // would make it return the old bytes.
  EXPECT_FALSE(tag.IsPrepared());
  EXPECT_EQ(tagtest::Rendered(tag), Body("v", {}));
  tag.AddComment(u"a", u"");
  EXPECT_FALSE(tag.IsPrepared());
  // The equals sign is written even when the value is empty.
  EXPECT_EQ(tagtest::Rendered(tag), Body("v", {"A="}));
}

TEST(VorbisReport, RowsOfAComment) {
  Vorbis_Tags tag;
  tag.AddComment(u"TITLE", u"Song");
  tag.AddComment(u"EMPTY", u"");
  // Report turns the rows into UTF-8, so the arrows in these narrow literals must be encoded as
  // UTF-8 too. The comment with an empty value still gets its row.
  EXPECT_EQ(tagtest::Report(tag),
            "[---\u00BB VORBIS COMMENT INFORMATIONS \u00AB---]\n"
            "\n"
            "[*] Vendor String................. \"\"\n"
            "[*] Number of comments............ 2\n"
            "[*] Comments definition...........\n"
            "   [>] TITLE...................... \"Song\"\n"
            "   [>] EMPTY...................... \"\"\n");
}

namespace {

// A short FLAC file made by ffmpeg, with its tags removed.
bool MakeFlac(const fs::path& file) {
  // metaflac runs only when ffmpeg succeeded, so the one exit code stands for both. Removing the
  // tags leaves the vendor string, and the comments counted later are just those the test sets.
  return testsupport::Run("ffmpeg -v error -f lavfi -i anullsrc=r=44100:cl=stereo -t 0.1 -c:a flac -y " + ShellQuote(file.string()) +
             " && metaflac --remove-all-tags " + ShellQuote(file.string()))
             .exitCode == 0;
}

// Checks with EXPECT, so a failure here is recorded but does not stop the calling test, which goes
// on with the tag as it is. The early return keeps an absent block from being dereferenced.
void ReadFlacComment(const fs::path& file, Vorbis_Tags& tag) {
  const auto bytes = testsupport::ReadBytes(file);
  const auto place = tagtest::FindFlacBlock(bytes, 4);
  EXPECT_TRUE(place.has_value());
  if (!place) return;
  auto reader = tagtest::OpenReader(file);
  reader->Seek(place->Start, 0);
  EXPECT_TRUE(tag.ReadBlock(reader.get(), nullptr, place->Length));
  EXPECT_EQ(reader->Tell(), place->Start + place->Length);
}

}  // namespace

TEST(VorbisTools, ReadsWhatMetaflacWrites) {
  REQUIRE_TOOL("ffmpeg");
  REQUIRE_TOOL("metaflac");
  TempDir dir;
  const fs::path file = dir / "meta.flac";
  ASSERT_TRUE(MakeFlac(file));
  // "COMMENT=a=b" has an equals sign inside its value, and the lower-case "artist" at the end is a
  // second performer that must not displace the first.
  const std::string tags[] = {"TITLE=Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "ARTIST=Band", "ALBUM=Record",
                              "TRACKNUMBER=4", "DATE=1998-02-03", "GENRE=Jazz", "COMMENT=a=b", "artist=Second"};
  std::string command = "metaflac";
  for (const std::string& t : tags) command += " --set-tag=" + ShellQuote(t);
  ASSERT_EQ(testsupport::Run(command + " " + ShellQuote(file.string())).exitCode, 0);

  Vorbis_Tags tag;
  ReadFlacComment(file, tag);
  const ANY_Tags any = tag.ToAny();
  EXPECT_EQ(any.Title, u"Caf\u00E9 \u65E5\u672C");
  EXPECT_EQ(any.Artist, u"Band");
  EXPECT_EQ(any.Album, u"Record");
  EXPECT_EQ(any.Track, 4);
  EXPECT_EQ(any.Year, 1998);
  EXPECT_EQ(any.Genre, u"Jazz");
  EXPECT_EQ(any.Comment, u"a=b");
  std::string vendor = testsupport::Run("metaflac --show-vendor-tag " + ShellQuote(file.string())).output;
  while (!vendor.empty() && vendor.back() == '\n') vendor.pop_back();
  // Without this check, two empty strings would pass the comparison that follows.
  EXPECT_FALSE(vendor.empty());
  EXPECT_EQ(U8(any.Encoder), vendor);
  // An ASSERT, because the pointers for index 7 are dereferenced next.
  ASSERT_EQ(tag.GetCommentCount(), 8);
  EXPECT_EQ(*tag.GetName(7), u"ARTIST");
  EXPECT_EQ(*tag.GetValue(7), u"Second");
}

TEST(VorbisTools, ReadsWhatMutagenWritesIntoFlac) {
  REQUIRE_TOOL("ffmpeg");
  REQUIRE_TOOL("metaflac");
  REQUIRE_MUTAGEN();
  TempDir dir;
  const fs::path file = dir / "mutagen.flac";
  ASSERT_TRUE(MakeFlac(file));
  tagtest::RunMutagen(
      "import sys\n"
      "from mutagen.flac import FLAC\n"
      "f = FLAC(sys.argv[1])\n"
      "f['title'] = 'Stra\\u00dfe'\n"
      "f['artist'] = ['One', 'Two']\n"
      "f['tracknumber'] = '11/12'\n"
      "f['date'] = '2010'\n"
      "f['description'] = 'not a comment field'\n"
      "f.save()\n",
      {file.string()});
  Vorbis_Tags tag;
  ReadFlacComment(file, tag);
  const ANY_Tags any = tag.ToAny();
  EXPECT_EQ(any.Title, u"Stra\u00DFe");
  EXPECT_EQ(any.Artist, u"One");
  EXPECT_EQ(any.Track, 11);
  EXPECT_EQ(any.Year, 2010);
  // "description" is kept under its own name and not taken for the comment field.
  EXPECT_EQ(any.Comment, u"");
  EXPECT_EQ(*tag.FindComment(u"Description"), u"not a comment field");
}

TEST(VorbisTools, ReadsWhatVorbiscommentWrites) {
  REQUIRE_TOOL("ffmpeg");
  REQUIRE_TOOL("oggenc");
  REQUIRE_TOOL("vorbiscomment");
  TempDir dir;
  const fs::path wav = dir / "src.wav", ogg = dir / "src.ogg";
  ASSERT_EQ(testsupport::Run("ffmpeg -v error -f lavfi -i anullsrc=r=44100:cl=stereo -t 0.2 -fflags +bitexact -flags +bitexact -y " + ShellQuote(wav.string()) +
                " && oggenc -Q -o " + ShellQuote(ogg.string()) + " " + ShellQuote(wav.string()))
                .exitCode,
            0);
  // With -w the comments in the file are replaced, so the list below holds these four and nothing
  // from oggenc.
  ASSERT_EQ(testsupport::Run("vorbiscomment -w -t 'TITLE=Ogg \xC3\xA9' -t 'ARTIST=Band' -t 'TRACKNUMBER=02' -t 'GENRE=Rock' " +
                ShellQuote(ogg.string()))
                .exitCode,
            0);
  const auto body = tagtest::OggVorbisCommentBody(testsupport::ReadBytes(ogg));
  ASSERT_FALSE(body.empty());
  Vorbis_Tags tag;
  ASSERT_TRUE(ReadBody(tag, body).ok);
  // The vendor line is cut off because it depends on the installed encoder; only a part of it is
  // checked below. The listing keeps the track as the text "02", and ToAny turns it into 2.
  EXPECT_EQ(Listing(tag).substr(Listing(tag).find('\n') + 1), "TITLE=Ogg \xC3\xA9\nARTIST=Band\nTRACKNUMBER=02\nGENRE=Rock\n");
  EXPECT_NE(U8(tag.GetVendor()).find("Xiph.Org"), std::string::npos);
  EXPECT_EQ(tag.ToAny().Track, 2);
}

TEST(VorbisTools, MutagenAndMetaflacReadWhatWeWrite) {
  REQUIRE_MUTAGEN();
  REQUIRE_TOOL("metaflac");
  ANY_Tags any;
  any.Track = 9;
  any.Year = 1977;
  any.Title = u"Caf\u00E9 \U0001F3B5";
  any.Artist = u"Band";
  any.Genre = u"Jazz";
  any.Encoder = u"Our vendor";
  Vorbis_Tags tag;
  tag.FromAny(&any);
  // Added after FromAny, which has already set seven comments, so this one is the eighth and has
  // index 7.
  tag.AddComment(u"notes", u"x=y");
  TempDir dir;
  const fs::path file = dir / "ours.flac";
  testsupport::WriteBytes(file, tagtest::FlacWithComment(tagtest::Rendered(tag)));

  const std::string out = tagtest::RunMutagen(
      "import sys\n"
      "from mutagen.flac import FLAC\n"
      "f = FLAC(sys.argv[1])\n"
      "print(f.tags.vendor)\n"
      "for k, v in f.tags: print(k + '=' + v)\n"
      "print(f.info.sample_rate, f.info.channels)\n",
      {file.string()});
  // The last line shows that mutagen could also read the stream data around the comment. ALBUM and
  // COMMENT were not set and appear with empty values.
  EXPECT_EQ(out,
            "Our vendor\nTRACKNUMBER=09\nDATE=1977\nTITLE=Caf\xC3\xA9 \xF0\x9F\x8E\xB5\nARTIST=Band\nALBUM=\nGENRE=Jazz\n"
            "COMMENT=\nNOTES=x=y\n44100 2\n");

  const std::string listing = testsupport::Run("metaflac --list --block-type=VORBIS_COMMENT " + ShellQuote(file.string())).output;
  EXPECT_NE(listing.find("vendor string: Our vendor"), std::string::npos) << listing;
  EXPECT_NE(listing.find("comments: 8"), std::string::npos) << listing;
  // metaflac counts from 0: TRACKNUMBER and DATE come first, so the title is number 2.
  EXPECT_NE(listing.find("comment[2]: TITLE=Caf\xC3\xA9 \xF0\x9F\x8E\xB5"), std::string::npos) << listing;
  EXPECT_NE(listing.find("comment[7]: NOTES=x=y"), std::string::npos) << listing;
}
