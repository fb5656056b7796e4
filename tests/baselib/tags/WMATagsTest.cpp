// WMA tags: the scan for the two objects, descriptors of every type, hostile lengths,
// conversions, the rendering and report, and what mutagen and ffmpeg write and read.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "baselib/tags/WMA_Tags.h"
#include "tests/baselib/tags/ContainerBytes.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using tagtest::Ascii;
using tagtest::Concat;
using tagtest::LE16;
using tagtest::LE32;
using tagtest::LE64;
using tagtest::Utf16LE;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::U8;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Guid(const WMA_Tags::Guid& g) { return Bytes(g.begin(), g.end()); }
// Includes the terminator, so Wide(u"") is two zero bytes. That is not the same as an empty Bytes,
// which stands for a field or name of length 0.
Bytes Wide(const std::u16string& text) { return Utf16LE(text, true); }

// The five fields as they stand in the file (an empty one has length 0).
Bytes Content(const std::array<Bytes, 5>& fields) {
  // Two buffers are needed because all five lengths stand before the first text.
  Bytes lengths, texts;
  for (const Bytes& f : fields) {
    lengths = Concat({lengths, LE16(static_cast<uint16_t>(f.size()))});
    texts = Concat({texts, f});
  }
  // The object size counts its own header: 16 bytes of GUID, 8 of size and 5 lengths of 2 bytes
  // make 34. A title of "A" with four lone terminators adds 4 + 4 * 2 = 12 and gives 46.
  return Concat({Guid(WMA_Tags::ContentDescriptionGuid), LE64(34 + texts.size()), lengths, texts});
}

// Both lengths are in bytes and the name's includes its terminator. A name of one letter with a
// 32-bit value takes 2 + 4 + 2 + 2 + 4 = 14 bytes. The cast keeps only the low 16 bits, so neither
// name nor value may exceed 65535 bytes here.
Bytes Descriptor(const Bytes& name, uint16_t type, const Bytes& value) {
  return Concat({LE16(static_cast<uint16_t>(name.size())), name, LE16(type), LE16(static_cast<uint16_t>(value.size())), value});
}

// The size is 16 bytes of GUID, 8 of size and 2 of count, 26 in all, plus the descriptors. A given
// count replaces the true one but leaves the size correct, so a test can have the count alone be
// false.
Bytes Extended(const std::vector<Bytes>& descriptors, std::optional<uint16_t> count = std::nullopt) {
  Bytes all;
  for (const Bytes& d : descriptors) all = Concat({all, d});
  return Concat({Guid(WMA_Tags::ExtendedContentDescriptionGuid), LE64(26 + all.size()),
                 LE16(count.value_or(static_cast<uint16_t>(descriptors.size()))), all});
}

struct ReadResult {
  bool ok = false;
  TagRange range;
};

// Reads from the position `at`, which matters for backward scans: those have to start near the end
// of the file.
ReadResult ReadTags(WMA_Tags& tag, const Bytes& bytes, TagDirection direction = TagDirection::Forward,
                    int32_t tries = -1, int64_t at = 0) {
  TempDir dir;
  auto reader = tagtest::ReaderOver(dir.path(), bytes);
  ReadResult r;
  reader->Seek(at, 0);
  r.ok = tag.Read(reader.get(), &r.range, direction, tries);
  return r;
}

// "name type value" per descriptor, one a line.
std::string Listing(const WMA_Tags& tag) {
  std::string text;
  for (int32_t i = 0; i < tag.GetDescriptorCount(); ++i) {
    // GetDescriptor takes the index in file order, counting only the descriptors that were kept.
    const WMA_Tags::Descriptor* d = tag.GetDescriptor(i);
    text += U8(d->Name) + " " + std::to_string(d->Type) + " ";
    // Type decides which member holds the value: Text for strings, Bytes for binary data and
    // Number for the rest. Binary data is shown by its size alone.
    if (d->Type == WMA_Tags::StringType) text += U8(d->Text);
    else if (d->Type == WMA_Tags::BytesType) text += std::to_string(d->Bytes.size()) + " bytes";
    else text += std::to_string(d->Number);
    text += "\n";
  }
  return text;
}

// Filler that matches neither object's GUID, so a scan has to step across it.
const Bytes Padding(40, 0xEE);

}  // namespace

TEST(WMARead, ContentDescriptionAloneAndAbsentFields) {
  // The author has length 0 and the rating is a lone terminator: two ways in which a field can be
  // empty in the file.
  const Bytes content = Content({Wide(u"Title"), {}, Wide(u"(c)"), Wide(u"Desc \u00E9"), Wide(u"")});
  WMA_Tags tag;
  // The scan never finds the other object: it ends when its tries are used up.
  const ReadResult r = ReadTags(tag, Concat({Padding, content, Padding}), TagDirection::Forward, 200);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(tag.GetTitle(), u"Title");
  EXPECT_EQ(tag.GetAuthor(), u"");
  EXPECT_EQ(tag.GetCopyright(), u"(c)");
  EXPECT_EQ(tag.GetDescription(), u"Desc \u00E9");
  EXPECT_EQ(tag.GetDescriptorCount(), 0);
  EXPECT_EQ(r.range.Start, 40);
  // The object takes 34 + 12 + 0 + 8 + 14 + 2 = 70 bytes. The padding on both sides is left out of
  // the range.
  EXPECT_EQ(r.range.Size, static_cast<int64_t>(content.size()));
  // Too few tries to reach the object.
  EXPECT_FALSE(ReadTags(tag, Concat({Padding, content}), TagDirection::Forward, 39).ok);
  // The title from the first read is gone: a read that finds nothing clears the tag.
  EXPECT_TRUE(tag.IsEmpty());
  // The odd last byte of a field is dropped, and the text ends at its terminator.
  ASSERT_TRUE(ReadTags(tag, Content({Concat({Utf16LE(u"ab", false), {0x41}}), Wide(std::u16string(u"x\0y", 3)), {}, {}, {}})).ok);
  // The field has five bytes, which make two whole units and one byte over. It has no terminator,
  // so its length alone ends the text.
  EXPECT_EQ(tag.GetTitle(), u"ab");
  EXPECT_EQ(tag.GetAuthor(), u"x");
}

TEST(WMARead, DescriptorsOfEveryTypeAndTheOddOnes) {
  // Placed after the extended object in the file below, so the test also shows that the two
  // objects may come in either order.
  const Bytes content = Content({Wide(u"T"), {}, {}, {}, {}});
  // Of these fourteen descriptors nine are kept. The unknown type, the two with empty values and
  // the two without a name are dropped. Each of them must still be stepped over by its full
  // length, or the descriptors behind it would be read from the wrong place; "Last" at the end
  // proves that they are not.
  const Bytes extended = Extended({
      Descriptor(Wide(u"WM/AlbumTitle"), 0, Wide(u"Album")),
      Descriptor(Wide(u"Unknown type"), 7, Bytes(6, 0x77)),
      Descriptor(Wide(u"WM/Genre"), 0, Wide(u"Jazz")),
      Descriptor(Wide(u"Empty string"), 0, {}),
      Descriptor(Wide(u"Picture"), 1, {1, 2, 3}),
      Descriptor(Wide(u"No bytes"), 1, {}),
      Descriptor(Wide(u"IsVBR"), 2, LE32(1)),
      Descriptor(Wide(u"WM/TrackNumber"), 3, LE32(7)),
      Descriptor(Wide(u"Duration"), 4, LE64(0x123456789AULL)),
      Descriptor(Wide(u"Word"), 5, LE16(513)),
      // A DWORD of length 12: its first 8 bytes count, the rest is passed over.
      Descriptor(Wide(u"Long DWORD"), 3, Concat({LE64(5), LE32(0xFFFFFFFF)})),
      // No name: not kept, but its value is still passed over.
      Descriptor({}, 0, Wide(u"nameless")),
      Descriptor(Wide(u""), 3, LE32(1)),
      Descriptor(Wide(u"Last"), 0, Wide(u"L")),
  });
  WMA_Tags tag;
  const Bytes file = Concat({Padding, extended, content, Padding});
  const ReadResult r = ReadTags(tag, file);
  ASSERT_TRUE(r.ok);
  // 0x123456789A is 78187493530, more than 32 bits can hold, so the QWORD must be kept whole.
  EXPECT_EQ(Listing(tag),
            "WM/AlbumTitle 0 Album\n"
            "WM/Genre 0 Jazz\n"
            "Picture 1 3 bytes\n"
            "IsVBR 2 1\n"
            "WM/TrackNumber 3 7\n"
            "Duration 4 78187493530\n"
            "Word 5 513\n"
            "Long DWORD 3 5\n"
            "Last 0 L\n");
  EXPECT_EQ(tag.GetTitle(), u"T");
  EXPECT_EQ(r.range.Start, 40);
  // The two objects adjoin, so the range goes from the start of the first to the last byte of the
  // second, without the padding.
  EXPECT_EQ(r.range.End, 40 + static_cast<int64_t>(extended.size() + content.size()) - 1);
  // The lookup ignores case and returns an index into the kept descriptors: the genre is third in
  // the file but second in the list, because the unknown type before it was dropped. A name that
  // is not there gives -1.
  EXPECT_EQ(tag.FindDescriptor(u"wm/genre"), 1);
  EXPECT_EQ(tag.FindDescriptor(u"WM/Year"), -1);

  // The same objects found looking backward from the end.
  WMA_Tags backward;
  // Starts 16 bytes before the end, the last place where a whole GUID fits.
  ASSERT_TRUE(ReadTags(backward, file, TagDirection::Backward, -1, static_cast<int64_t>(file.size()) - 16).ok);
  EXPECT_EQ(Listing(backward), Listing(tag));
}

TEST(WMARead, DamagedObjectsEndTheReadAndKeepWhatCameBefore) {
  const Bytes content = Content({Wide(u"Kept"), {}, {}, {}, {}});
  const Bytes good = Descriptor(Wide(u"First"), 0, Wide(u"1"));
  // A content description whose title length runs past the object into the next one.
  Bytes longTitle = Content({Wide(u"T"), {}, {}, {}, {}});
  // Byte 24 comes right after the GUID and the size and is the low byte of the title length, which
  // goes from 4 to 255. The object is only 38 bytes long. The 300 zeros in the case below make
  // sure that the file does have 255 bytes to give, so it is the object's end that stops the read.
  longTitle[24] = 0xFF;
  // Each listing shows how far the read got. The false count and the false lengths come after one
  // good descriptor, which stays. With the bad title nothing is kept, not even the good descriptor
  // in the object after it. The last header stops after 4 of the 8 bytes of its size.
  struct Case {
    const char* name;
    Bytes file;
    std::string listing;
    std::u16string title;
  } cases[] = {
      {"a count of 65535 with one descriptor", Concat({content, Extended({good}, 65535)}), "First 0 1\n", u"Kept"},
      {"a value length past the end",
       Concat({content, Extended({good, Concat({LE16(4), Wide(u"X"), LE16(0), LE16(500), Wide(u"short")})})}),
       "First 0 1\n", u"Kept"},
      {"a name length past the end", Concat({content, Extended({good, Concat({LE16(0xFFFF), Wide(u"N")})})}),
       "First 0 1\n", u"Kept"},
      {"a title that runs past its object", Concat({longTitle, Extended({good}), Bytes(300, 0)}), "", u""},
      {"a cut object header", Concat({content, Guid(WMA_Tags::ExtendedContentDescriptionGuid), LE32(0)}), "", u"Kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WMA_Tags tag;
    // False does not mean empty here: the title and the descriptors read before the damage stay in
    // the tag, so a caller who wants whole tags only must look at the result.
    EXPECT_FALSE(ReadTags(tag, c.file).ok);
    EXPECT_EQ(Listing(tag), c.listing);
    EXPECT_EQ(tag.GetTitle(), c.title);
  }
  // When neither object is found, nothing is kept, and the old descriptor is gone too.
  WMA_Tags none;
  none.AddDwordDescriptor(u"Old", 1);
  EXPECT_FALSE(ReadTags(none, Concat({Padding, Padding})).ok);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(WMARead, AnObjectSizeThatCannotBeTrueIsNotTrusted) {
  // Size 0: the fields are read up to the end of the file instead.
  Bytes content = Content({Wide(u"Title"), {}, {}, {}, {}});
  // Bytes 16 to 23 are the object's 64-bit size, straight after the GUID.
  for (int i = 16; i < 24; ++i) content[static_cast<size_t>(i)] = 0;
  WMA_Tags tag;
  const ReadResult r = ReadTags(tag, Concat({content, Padding}), TagDirection::Here, 0);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(tag.GetTitle(), u"Title");
  // With no usable size the range also goes to the end of the file: 46 bytes of object and 40 of
  // padding make 86.
  EXPECT_EQ(r.range.Size, static_cast<int64_t>(content.size() + Padding.size()));
}

TEST(WMAConvert, FromAnyRendersBothObjects) {
  ANY_Tags any;
  any.Title = u"A";
  any.Year = 2005;
  WMA_Tags tag;
  tag.FromAny(&any);
  // Text fields that are not set are written as a lone terminator of 2 bytes, in both objects. The
  // year is a DWORD, and the unset track gives no descriptor at all. The content description is
  // spelled out here instead of built with Content, so its size and lengths stand as plain
  // numbers.
  const Bytes expected = Concat({
      Guid(WMA_Tags::ContentDescriptionGuid), LE64(46), LE16(4), LE16(2), LE16(2), LE16(2), LE16(2),
      Wide(u"A"), Wide(u""), Wide(u""), Wide(u""), Wide(u""),
      Extended({Descriptor(Wide(u"WM/Genre"), 0, Wide(u"")), Descriptor(Wide(u"WM/AlbumTitle"), 0, Wide(u"")),
                Descriptor(Wide(u"WM/AlbumArtist"), 0, Wide(u"")), Descriptor(Wide(u"WMFSDKVersion"), 0, Wide(u"")),
                Descriptor(Wide(u"WM/Year"), 3, LE32(2005))}),
  });
  EXPECT_EQ(tagtest::Rendered(tag), expected);

  any.Track = 1;
  any.Artist = u"Band";
  any.Album = u"Record";
  any.Genre = u"Rock";
  any.Comment = u"Said";
  any.Encoder = u"12.0";
  tag.FromAny(&any);
  // The artist goes into WM/AlbumArtist here as well as into the author field, and the encoder
  // into WMFSDKVersion. FromAny starts afresh, so nothing from the first call is doubled.
  EXPECT_EQ(Listing(tag),
            "WM/Genre 0 Rock\nWM/AlbumTitle 0 Record\nWM/AlbumArtist 0 Band\nWMFSDKVersion 0 12.0\nWM/Year 3 2005\n"
            "WM/TrackNumber 3 1\n");
  // The disc's performer in place of the track's; a name not there yet is appended.
  tag.SetStringDescriptor(u"wm/albumartist", u"Disc");
  tag.SetStringDescriptor(u"WM/Composer", u"Someone");
  // A replaced value keeps its place in the list and the spelling of its name, although the call
  // above used lower case.
  EXPECT_EQ(Listing(tag),
            "WM/Genre 0 Rock\nWM/AlbumTitle 0 Record\nWM/AlbumArtist 0 Disc\nWMFSDKVersion 0 12.0\nWM/Year 3 2005\n"
            "WM/TrackNumber 3 1\nWM/Composer 0 Someone\n");
  const ANY_Tags back = tag.ToAny();
  EXPECT_EQ(back.Title, u"A");
  // Still "Band": ToAny takes the artist from the author field, not from the album artist that was
  // just changed.
  EXPECT_EQ(back.Artist, u"Band");
  EXPECT_EQ(back.Album, u"Record");
  EXPECT_EQ(back.Genre, u"Rock");
  EXPECT_EQ(back.Comment, u"Said");
  EXPECT_EQ(back.Encoder, u"12.0");
  EXPECT_EQ(back.Track, 1);
  EXPECT_EQ(back.Year, 2005);

  // Both 0 and -1 count as no number, so neither descriptor is written, and those from the earlier
  // call are gone.
  any.Track = 0;
  any.Year = -1;
  tag.FromAny(&any);
  EXPECT_EQ(tag.FindDescriptor(u"WM/TrackNumber"), -1);
  EXPECT_EQ(tag.FindDescriptor(u"WM/Year"), -1);
}

TEST(WMAConvert, ToAnyReadsNumbersAndGenresInTheirForms) {
  // Lives outside the table because the lambda for the binary track captures it by reference; it
  // must last until the loop below has run.
  const uint8_t blob[] = {7};
  struct Case {
    const char* name;
    std::function<void(WMA_Tags&)> fill;
    int32_t track;
    int32_t year;
    std::u16string genre;
  } cases[] = {
      {"DWORD track, string year", [](WMA_Tags& t) { t.AddDwordDescriptor(u"WM/TrackNumber", 7); t.AddStringDescriptor(u"WM/Year", u"1999-01-02"); }, 7, 1999, u""},
      {"string track 7/12", [](WMA_Tags& t) { t.AddStringDescriptor(u"wm/tracknumber", u"7/12"); }, 7, -1, u""},
      {"binary track gives nothing", [&](WMA_Tags& t) { t.AddBytesDescriptor(u"WM/TrackNumber", blob, 1); }, -1, -1, u""},
      {"QWORD year, WORD track", [](WMA_Tags& t) {
         // The members are name, type, text, bytes and number. The value has a bit set above the
         // low 32, and the expected 2002 shows that only the low 32 bits make the year.
         t.AddDescriptor({u"WM/Year", WMA_Tags::QwordType, u"", {}, 0x100000000ULL + 2002});
         t.AddDescriptor({u"WM/TrackNumber", WMA_Tags::WordType, u"", {}, 3}); }, 3, 2002, u""},
      {"a DWORD that is negative as 32 bits", [](WMA_Tags& t) { t.AddDwordDescriptor(u"WM/TrackNumber", 0xFFFFFFFF); }, -1, -1, u""},
      {"genre after its number", [](WMA_Tags& t) { t.AddStringDescriptor(u"WM/Genre", u"(17)Rock"); }, -1, -1, u"Rock"},
      {"genre that is only a number", [](WMA_Tags& t) { t.AddStringDescriptor(u"WM/Genre", u"(17)"); }, -1, -1, u"(17)"},
      {"genre without a number", [](WMA_Tags& t) { t.AddStringDescriptor(u"WM/Genre", u"(Live) Jazz"); }, -1, -1, u"(Live) Jazz"},
      {"genre that is not text", [](WMA_Tags& t) { t.AddDwordDescriptor(u"WM/Genre", 17); }, -1, -1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WMA_Tags tag;
    // Fills a fresh tag for each case, so a year or genre cannot carry over into the next. A
    // missing number is expected as -1 and a missing genre as empty text.
    c.fill(tag);
    const ANY_Tags any = tag.ToAny();
    EXPECT_EQ(any.Track, c.track);
    EXPECT_EQ(any.Year, c.year);
    EXPECT_EQ(any.Genre, c.genre);
  }
}

TEST(WMARender, LongStringsAreCutAtACharacterBoundary) {
  // The pair U+1F3B5 would straddle the last unit the 16-bit length can hold.
  const std::u16string title = std::u16string(32765, u'a') + u"\U0001F3B5" + std::u16string(100, u'b');
  ANY_Tags any;
  any.Title = title;
  any.Album = std::u16string(40000, u'c');
  WMA_Tags tag;
  tag.FromAny(&any);
  const Bytes rendered = tagtest::Rendered(tag);
  // Must stop the test on failure, because the bytes at 24 and 25 are read next.
  ASSERT_FALSE(rendered.empty());
  // The title length, low byte first: 32765 units and the terminator make 65532 bytes. The pair is
  // left out whole rather than split.
  EXPECT_EQ(rendered[24] | (rendered[25] << 8), 2 * 32765 + 2);
  WMA_Tags back;
  ASSERT_TRUE(ReadTags(back, rendered).ok);
  EXPECT_EQ(back.GetTitle(), std::u16string(32765, u'a'));
  // No pair is in the way here, so the album is cut at the full 32766 units.
  EXPECT_EQ(back.ToAny().Album, std::u16string(32766, u'c'));
}

TEST(WMARender, LimitsOfTheFormatAreKeptWhenAdding) {
  WMA_Tags tag;
  // One byte more than a 16-bit length can state. Such a value is left out whole, not shortened as
  // long strings are, while 65535 bytes still fit.
  const Bytes big(65536, 1);
  tag.AddBytesDescriptor(u"Too big", big.data(), big.size());
  tag.AddBytesDescriptor(u"Fits", big.data(), 65535);
  tag.AddStringDescriptor(u"", u"no name");
  EXPECT_EQ(Listing(tag), "Fits 1 65535 bytes\n");
  // The descriptor count has 16 bits as well. "Fits" is already there, so the first 65534 of these
  // are taken and the rest are ignored.
  for (int i = 0; i < 70000; ++i) tag.AddDwordDescriptor(u"N", static_cast<uint32_t>(i));
  EXPECT_EQ(tag.GetDescriptorCount(), 65535);
}

TEST(WMAReport, RowsOfBothObjects) {
  WMA_Tags empty;
  // The content description is reported even when nothing is set, with all five rows. The second
  // heading is missing because there are no descriptors.
  EXPECT_EQ(tagtest::Report(empty),
            "[---\u00BB WMA CONTENT DESCRIPTION \u00AB---]\n\n"
            "[*] Title......................... \"\"\n"
            "[*] Author........................ \"\"\n"
            "[*] Copyright..................... \"\"\n"
            "[*] Description................... \"\"\n"
            "[*] Rating........................ \"\"\n");
  ANY_Tags any;
  any.Title = u"Song";
  WMA_Tags tag;
  tag.FromAny(&any);
  const uint8_t blob[] = {1, 2, 3};
  tag.AddBytesDescriptor(u"Picture", blob, 3);
  tag.AddDescriptor({u"IsVBR", WMA_Tags::BoolType, u"", {}, 1});
  tag.AddDescriptor({u"Duration", WMA_Tags::QwordType, u"", {}, 0x123456789AULL});
  // A type outside the six that the other tests use; it gets no row in the report below.
  tag.AddDescriptor({u"Odd", 9, u"", {}, 0});
  // Year and track were not set, so they have no rows, while the four text descriptors that
  // FromAny adds are shown empty. Binary data appears only as its size and a bool as a word.
  EXPECT_EQ(tagtest::Report(tag),
            "[---\u00BB WMA CONTENT DESCRIPTION \u00AB---]\n\n"
            "[*] Title......................... \"Song\"\n"
            "[*] Author........................ \"\"\n"
            "[*] Copyright..................... \"\"\n"
            "[*] Description................... \"\"\n"
            "[*] Rating........................ \"\"\n"
            "\n\n"
            "[---\u00BB WMA EXT CONTENT DESCRIPTION \u00AB---]\n\n"
            "[*] WM/Genre...................... \"\"\n"
            "[*] WM/AlbumTitle................. \"\"\n"
            "[*] WM/AlbumArtist................ \"\"\n"
            "[*] WMFSDKVersion................. \"\"\n"
            "[*] Picture....................... (3 byte(s) of binary data)\n"
            "[*] IsVBR......................... True\n"
            "[*] Duration...................... 78187493530\n");
}

namespace {

// metadata is pasted into the command as it is, so the caller must quote values that the shell
// would change. It has to stand before the file name, since ffmpeg applies options to the output
// that follows them.
bool MakeWma(const fs::path& file, const std::string& metadata) {
  return testsupport::Run("ffmpeg -v error -f lavfi -i anullsrc=r=44100:cl=stereo -t 0.3 -c:a wmav2 -b:a 64k " + metadata +
             " -fflags +bitexact -flags +bitexact -y " + ShellQuote(file.string()))
             .exitCode == 0;
}

// Reads a whole ASF file's tags the way the WMA reader does: forward from the start.
void ReadWma(const fs::path& file, WMA_Tags& tag) {
  auto reader = tagtest::OpenReader(file);
  // The limit on tries keeps the forward scan from running through the whole file when an object
  // is missing. No range is wanted, so null is passed.
  EXPECT_TRUE(tag.Read(reader.get(), nullptr, TagDirection::Forward, 64 * 1024));
}

}  // namespace

TEST(WMATools, ReadsAttributesOfEveryTypeThatMutagenWrites) {
  REQUIRE_TOOL("ffmpeg");
  REQUIRE_MUTAGEN();
  TempDir dir;
  const fs::path file = dir / "mutagen.wma";
  // -map_metadata -1 keeps ffmpeg from copying metadata into the file, and the script clears the
  // tags again before it sets its own.
  ASSERT_TRUE(MakeWma(file, "-map_metadata -1"));
  const std::string out = tagtest::RunMutagen(
      "import sys\n"
      "from mutagen.asf import ASF, ASFUnicodeAttribute, ASFByteArrayAttribute, ASFBoolAttribute, \\\n"
      "    ASFDWordAttribute, ASFQWordAttribute, ASFWordAttribute\n"
      "f = ASF(sys.argv[1])\n"
      "f.tags.clear()\n"
      "f['Title'] = [ASFUnicodeAttribute('Caf\\u00e9 \\U0001f3b5')]\n"
      "f['Author'] = [ASFUnicodeAttribute('Band')]\n"
      "f['Copyright'] = [ASFUnicodeAttribute('(c) us')]\n"
      "f['Description'] = [ASFUnicodeAttribute('Said')]\n"
      "f['WM/AlbumTitle'] = [ASFUnicodeAttribute('Record')]\n"
      "f['WM/Genre'] = [ASFUnicodeAttribute('(8)Jazz')]\n"
      "f['WM/Picture'] = [ASFByteArrayAttribute(b'\\x00\\x01\\x02pic')]\n"
      "f['IsVBR'] = [ASFBoolAttribute(True)]\n"
      "f['WM/TrackNumber'] = [ASFDWordAttribute(12)]\n"
      "f['WM/Year'] = [ASFQWordAttribute(2003)]\n"
      "f['WM/Word'] = [ASFWordAttribute(65535)]\n"
      "f.save()\n",
      {file.string()});
  WMA_Tags tag;
  ReadWma(file, tag);
  EXPECT_EQ(tag.GetTitle(), u"Caf\u00E9 \U0001F3B5");
  EXPECT_EQ(tag.GetAuthor(), u"Band");
  EXPECT_EQ(tag.GetCopyright(), u"(c) us");
  EXPECT_EQ(tag.GetDescription(), u"Said");
  EXPECT_EQ(tag.GetRating(), u"");
  // The picture's value is three bytes and the letters "pic", six in all. The WORD 65535 must come
  // out unsigned, and the genre still has its number here.
  EXPECT_EQ(Listing(tag),
            "WM/AlbumTitle 0 Record\nWM/Genre 0 (8)Jazz\nWM/Picture 1 6 bytes\nIsVBR 2 1\nWM/TrackNumber 3 12\n"
            "WM/Year 4 2003\nWM/Word 5 65535\n");
  const ANY_Tags any = tag.ToAny();
  // ToAny removes the number in brackets that the descriptor itself keeps. The year comes from a
  // QWORD and the track from a DWORD.
  EXPECT_EQ(any.Genre, u"Jazz");
  EXPECT_EQ(any.Track, 12);
  EXPECT_EQ(any.Year, 2003);
  EXPECT_EQ(any.Artist, u"Band");
}

TEST(WMATools, ReadsWhatFfmpegWrites) {
  REQUIRE_TOOL("ffmpeg");
  TempDir dir;
  const fs::path file = dir / "ffmpeg.wma";
  // ffmpeg keeps the Windows names for album, genre and track, writes every value as a
  // string, and names a year only when told its Windows name.
  ASSERT_TRUE(MakeWma(file, "-metadata title='Caf\xC3\xA9' -metadata artist=Band -metadata copyright=Us "
                            "-metadata album=Record -metadata WM/Year=2007 -metadata track=5/9 -metadata genre=Rock"));
  WMA_Tags tag;
  ReadWma(file, tag);
  EXPECT_EQ(tag.GetCopyright(), u"Us");
  const ANY_Tags any = tag.ToAny();
  EXPECT_EQ(any.Title, u"Caf\u00E9");
  EXPECT_EQ(any.Artist, u"Band");
  EXPECT_EQ(any.Album, u"Record");
  EXPECT_EQ(any.Year, 2007);
  // The track is the string "5/9", of which the number before the slash counts.
  EXPECT_EQ(any.Track, 5);
  EXPECT_EQ(any.Genre, u"Rock");
}

TEST(WMATools, MutagenReadsOurObjectsInABareHeader) {
  REQUIRE_MUTAGEN();
  ANY_Tags any;
  any.Title = u"Caf\u00E9 \U0001F3B5";
  any.Artist = u"Band";
  any.Comment = u"Said";
  any.Album = u"Record";
  any.Genre = u"Jazz";
  any.Encoder = u"12.0.1";
  any.Year = 1999;
  any.Track = 4;
  WMA_Tags tag;
  tag.FromAny(&any);
  // FromAny writes only strings and DWORDs, so these four add the binary, bool, QWORD and WORD
  // types for mutagen to check.
  const uint8_t blob[] = {0, 1, 2};
  tag.AddBytesDescriptor(u"Blob", blob, 3);
  tag.AddDescriptor({u"Flag", WMA_Tags::BoolType, u"", {}, 1});
  tag.AddDescriptor({u"Big", WMA_Tags::QwordType, u"", {}, 0x1122334455667788ULL});
  tag.AddDescriptor({u"Small", WMA_Tags::WordType, u"", {}, 0x1234});
  TempDir dir;
  const fs::path file = dir / "ours.asf";
  // The 2 matches the two objects that Rendered returns after FromAny: the content description and
  // the extended one.
  testsupport::WriteBytes(file, tagtest::AsfHeader(tagtest::Rendered(tag), 2));
  // Prints the class of each value next to its repr, so a number stored under the wrong type would
  // show even if its value were right. Binary values are turned into hex first, which gives plain
  // text to compare.
  const std::string out = tagtest::RunMutagen(
      "import sys\n"
      "from mutagen.asf import ASF\n"
      "for name, value in ASF(sys.argv[1]).tags:\n"
      "    v = value.value.hex() if isinstance(value.value, bytes) else value.value\n"
      "    print(name, type(value).__name__, repr(v))\n",
      {file.string()});
  EXPECT_EQ(out,
            "Title ASFUnicodeAttribute 'Caf\xC3\xA9 \xF0\x9F\x8E\xB5'\n"
            "Author ASFUnicodeAttribute 'Band'\n"
            "Copyright ASFUnicodeAttribute ''\n"
            "Description ASFUnicodeAttribute 'Said'\n"
            "Rating ASFUnicodeAttribute ''\n"
            "WM/Genre ASFUnicodeAttribute 'Jazz'\n"
            "WM/AlbumTitle ASFUnicodeAttribute 'Record'\n"
            "WM/AlbumArtist ASFUnicodeAttribute 'Band'\n"
            "WMFSDKVersion ASFUnicodeAttribute '12.0.1'\n"
            "WM/Year ASFDWordAttribute 1999\n"
            "WM/TrackNumber ASFDWordAttribute 4\n"
            "Blob ASFByteArrayAttribute '000102'\n"
            "Flag ASFBoolAttribute True\n"
            "Big ASFQWordAttribute 1234605616436508552\n"
            "Small ASFWordAttribute 4660\n");
}
