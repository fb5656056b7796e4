// ID3v2 tags: the header checks, the frame walk over good and hostile data, rendering
// with padding, the conversions, and the limits of the synchsafe size.
#include <gtest/gtest.h>
#include <unistd.h>

#include "baselib/tags/COMM_Frame.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/NULL_Frame.h"
#include "baselib/tags/TEXT_Frame.h"
#include "baselib/tags/TXXX_Frame.h"
#include "baselib/tags/TagError.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::HexBytes;
using testsupport::TempDir;
using tagtest::Ascii;
using tagtest::Concat;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

Bytes BigEndian(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

// The size goes into bytes 6 to 9 with seven bits in each. For example 8182 is 63 * 128 + 118 and
// becomes 00 00 3F 76.
Bytes Header(uint8_t major, uint8_t revision, uint8_t flags, uint32_t size) {
  Bytes h = {'I', 'D', '3', major, revision, flags, 0, 0, 0, 0};
  ID3v2_Tags::ToSynchsafe(size, h.data() + 6);
  return h;
}

// The size field is taken from the body, so the frame is consistent by construction; status and
// format are the two flag bytes.
Bytes Frame(const std::string& id, const Bytes& body, uint8_t status = 0, uint8_t format = 0) {
  return Concat({Ascii(id), BigEndian(static_cast<uint32_t>(body.size())), {status, format}, body});
}

// The size is given apart from the body, so that a frame can claim more or fewer bytes than it
// has.
Bytes RawFrame(const std::string& id, uint32_t size, const Bytes& body) {
  return Concat({Ascii(id), BigEndian(size), {0, 0}, body});
}

// A 2.3 tag of these frames, padded with `padding` zero bytes.
Bytes Tag(const Bytes& frames, size_t padding = 0, uint8_t flags = 0, uint8_t major = 3, uint8_t revision = 0) {
  // The header size counts frames and padding but not the header itself: two 13-byte frames with
  // 20 bytes of padding give 46, in a tag of 56 bytes. An extended header has to be passed in as
  // part of the frames.
  return Concat({Header(major, revision, flags, static_cast<uint32_t>(frames.size() + padding)), frames,
                 Bytes(padding, 0)});
}

const Bytes TitleA = Frame("TIT2", HexBytes("00 41 00"));
const Bytes ArtistB = Frame("TPE1", HexBytes("00 42 00"));

struct ReadResult {
  bool found = false;
  TagRange range;
  int32_t frames = 0;
  std::string ids;
};

// The tag comes from the caller, who can look at it even after Read throws. By default 64 bytes of
// FF follow the tag, so a walk that ran past its end would meet data and not the end of the file.
// The reader is declared after the directory and so is destroyed before it.
ReadResult ReadTag(ID3v2_Tags& tag, const Bytes& bytes, const Bytes& after = Bytes(64, 0xFF)) {
  TempDir dir;
  auto reader = tagtest::ReaderOver(dir.path(), Concat({bytes, after}));
  ReadResult r;
  r.found = tag.Read(reader.get(), &r.range, TagDirection::Here, 0);
  r.frames = tag.FrameCount();
  // Each identifier is followed by a space, the last one too, which is why the expected lists end
  // in one.
  for (int32_t i = 0; i < tag.FrameCount(); ++i) r.ids += std::string(tag.GetFrame(i)->GetFrameID()) + " ";
  return r;
}

ReadResult ReadTag(const Bytes& bytes, const Bytes& after = Bytes(64, 0xFF)) {
  ID3v2_Tags tag;
  return ReadTag(tag, bytes, after);
}

// A missing frame, a frame of another class and a frame without text give the same marker, so a
// failed comparison prints something readable.
std::u16string TextOf(const ID3v2_Tags& tag, const char* id) {
  const auto* frame = dynamic_cast<const TEXT_Frame*>(tag.FindFrame(id));
  return frame && frame->GetText() ? *frame->GetText() : u"<none>";
}

}  // namespace

TEST(ID3v2Header, WhichHeadersAreTags) {
  struct Case {
    const char* name;
    Bytes tag;
    bool found;
    int64_t size;
    int32_t frames;
  };
  const Bytes two = Concat({TitleA, ArtistB});
  // Version 2.3 is read in full only at revision 0. For 2.2 and 2.4 just the extent is taken, with
  // no frames, and a footer adds ten bytes: 10 + 46 + 10 = 66. The byte 9A is the correct size 1A
  // with its top bit set, so that bit alone causes the refusal.
  const Case cases[] = {
      {"2.3.0", Tag(two, 20), true, 10 + 46, 2},
      {"size 0", Header(3, 0, 0, 0), true, 10, 0},
      {"2.3.1", Tag(two, 0, 0, 3, 1), false, 0, 0},
      {"2.4: extent only", Tag(two, 20, 0, 4, 0), true, 56, 0},
      {"2.4 with a footer", Concat({Tag(two, 20, 0x10, 4, 0), Ascii("3DI"), Bytes(7, 0)}), true, 66, 0},
      {"2.4 unsynchronised: extent only, no throw", Tag(two, 20, 0x80, 4, 0), true, 56, 0},
      {"2.2: extent only", Tag(two, 20, 0, 2, 5), true, 56, 0},
      {"2.5", Tag(two, 20, 0, 5, 0), false, 0, 0},
      {"lower-case id3", Concat({Ascii("id3"), HexBytes("03 00 00 00 00 00 1A"), two}), false, 0, 0},
      {"flags 0x01 0x02 0x04 ignored", Tag(two, 0, 0x07), true, 36, 2},
      {"size byte with its top bit", Concat({HexBytes("49 44 33 03 00 00 00 00 00 9A"), two}), false, 0, 0},
      {"size past the end of the file", Concat({Header(3, 0, 0, 0x0FFFFFFF), two}), false, 0, 0},
      {"nine bytes", HexBytes("49 44 33 03 00 00 00 00 00"), false, 0, 0},
  };
  for (const Case& c : cases) {
    // Nothing is appended after the tag here, so the file ends where the case says and a size that
    // is too large really points past it.
    const ReadResult r = ReadTag(c.tag, {});
    EXPECT_EQ(r.found, c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(r.range.Start, 0) << c.name;
    EXPECT_EQ(r.range.Size, c.size) << c.name;
    // End is the offset of the last byte of the tag, not the one after it: a tag of 56 bytes at 0
    // ends at 55.
    EXPECT_EQ(r.range.End, c.size - 1) << c.name;
    EXPECT_EQ(r.frames, c.frames) << c.name;
  }
}

TEST(ID3v2Header, UnsynchronisationThrowsAndLeavesTheTagEmpty) {
  ID3v2_Tags tag;
  // A good tag is loaded first so that there is a frame to lose; otherwise the empty tag after the
  // throw would prove nothing.
  ASSERT_TRUE(ReadTag(tag, Tag(TitleA)).found);
  ASSERT_EQ(tag.FrameCount(), 1);
  try {
    ReadTag(tag, Tag(TitleA, 0, 0x80));
    FAIL() << "no throw";
  } catch (const TagError& e) {
    EXPECT_STREQ(e.what(), "[ID3v2_Tags::Read] Unsynchronisation scheme in not supported by ID3v2_Tags class!");
  }
  EXPECT_EQ(tag.FrameCount(), 0);
  EXPECT_TRUE(tag.IsEmpty());
}

TEST(ID3v2Header, ExtendedHeader) {
  struct Case {
    const char* name;
    Bytes extended;
    bool found;
  };
  // The size field does not count its own four bytes, so size 6 skips ten bytes. Just 6 and 10 are
  // accepted: 11 is refused although its bytes are there, and the two huge values must not wrap
  // round in the offset arithmetic.
  const Case cases[] = {
      {"size 6", HexBytes("00 00 00 06 | 00 00 00 00 00 00"), true},
      {"size 10", HexBytes("00 00 00 0A | 00 00 00 00 00 00 00 00 00 00"), true},
      {"size 0", HexBytes("00 00 00 00"), false},
      {"size 11", Concat({HexBytes("00 00 00 0B"), Bytes(11, 0)}), false},
      {"size 0x7FFFFFFF", HexBytes("7F FF FF FF"), false},
      {"size 0xFFFFFFFF", HexBytes("FF FF FF FF"), false},
  };
  for (const Case& c : cases) {
    const Bytes tag = Tag(Concat({c.extended, TitleA}), 0, 0x40);
    ID3v2_Tags parsed;
    const ReadResult r = ReadTag(parsed, tag);
    EXPECT_EQ(r.found, c.found) << c.name;
    if (c.found) {
      // Finding TIT2 with its text shows that the walk began exactly behind the extended header.
      EXPECT_EQ(r.ids, "TIT2 ") << c.name;
      EXPECT_EQ(TextOf(parsed, "TIT2"), u"A") << c.name;
    }
  }
  // An extended header larger than the whole tag.
  EXPECT_FALSE(ReadTag(Concat({Header(3, 0, 0x40, 8), HexBytes("00 00 00 0A"), Bytes(20, 0)})).found);
}

TEST(ID3v2Walk, StepsOverPaddingAndStopsAtOverruns) {
  struct Case {
    const char* name;
    Bytes frames;
    std::string ids;
  };
  // Ten zero bytes read as a frame header of size 0, so the walk moves on by ten and meets the
  // next frame. A size that overruns the tag leaves no place to resume, so the walk stops and
  // keeps what it has. The size of 14 over 13 bytes is the tightest overrun; the file goes on
  // behind it, so the tag's end is the limit that counts. A frame with refused flags has a usable
  // size and costs just itself.
  const Case cases[] = {
      {"ten zero bytes between frames", Concat({TitleA, Bytes(10, 0), ArtistB}), "TIT2 TPE1 "},
      {"a frame of size 0 is stepped over", Concat({TitleA, RawFrame("TALB", 0, {}), ArtistB}), "TIT2 TPE1 "},
      {"size 0x7FFFFFFF ends the walk", Concat({TitleA, RawFrame("TALB", 0x7FFFFFFF, Bytes(20, 0x41)), ArtistB}),
       "TIT2 "},
      {"size 0xFFFFFFFF ends the walk", Concat({TitleA, RawFrame("TALB", 0xFFFFFFFF, Bytes(20, 0x41)), ArtistB}),
       "TIT2 "},
      {"size one past the tag ends the walk", Concat({TitleA, RawFrame("TALB", 14, Bytes(13, 0x41))}), "TIT2 "},
      {"an identifier with a zero byte is stepped over", Concat({TitleA, Frame(std::string("TA\0B", 4), {}), ArtistB}),
       "TIT2 TPE1 "},
      {"a compressed frame is dropped", Concat({TitleA, Frame("TALB", HexBytes("00 00 00 09 78 9C"), 0, 0x80), ArtistB}),
       "TIT2 TPE1 "},
      {"an encrypted unknown frame is dropped", Concat({Frame("PRIV", HexBytes("01 02"), 0, 0x40), ArtistB}), "TPE1 "},
      {"a header cut short", Concat({TitleA, Ascii(std::string("TPE1\0\0", 6))}), "TIT2 "},
  };
  for (const Case& c : cases) {
    const std::string& expected = c.ids;
    const ReadResult r = ReadTag(Tag(c.frames));
    EXPECT_TRUE(r.found) << c.name;
    EXPECT_EQ(r.ids, expected) << c.name;
    // The extent comes from the header, so it stays the same when the walk gives up early.
    EXPECT_EQ(r.range.Size, static_cast<int64_t>(c.frames.size()) + 10) << c.name;
  }
}

TEST(ID3v2Walk, UnknownFramesAreWrittenBackByteForByte) {
  // Format flag 0x20 makes the first body byte, the o of owner, a group byte. It has to be put
  // back in front of the rest for the frame to match.
  const Bytes priv = Frame("PRIV", Concat({Ascii("owner"), {0, 1, 2, 3, 0xFF}}), 0x40, 0x20);
  ID3v2_Tags tag;
  // The padding fills the tag up to 4096 bytes in total, a size other than the default 8192, so
  // that the two can be told apart.
  ASSERT_TRUE(ReadTag(tag, Tag(Concat({priv, TitleA}), 4096 - 10 - priv.size() - TitleA.size())).found);
  EXPECT_EQ(tag.GetPaddingUnit(), 4096);
  const Bytes rendered = tagtest::Rendered(tag);
  ASSERT_EQ(rendered.size(), 4096u) << "the tag keeps the size it was read with";
  EXPECT_EQ(Bytes(rendered.begin() + 10, rendered.begin() + 10 + priv.size()), priv);
}

TEST(ID3v2Render, PaddingRoundsUpToTheUnit) {
  ANY_Tags any;
  any.Title = u"A";
  any.Unicode = 0;
  ID3v2_Tags tag;
  tag.FromAny(&any);
  const Bytes only = tagtest::Rendered(tag);
  ASSERT_EQ(only.size(), 8192u);
  // The size field holds 8192 - 10 = 8182, written 3F 76: padding is counted, the header is not.
  EXPECT_EQ(Bytes(only.begin(), only.begin() + 23),
            HexBytes("49 44 33 03 00 00 | 00 00 3F 76 | 54 49 54 32 00 00 00 03 00 00 | 00 41 00"));
  EXPECT_EQ(Bytes(only.begin() + 23, only.end()), Bytes(8192 - 23, 0));

  // With the header, 8181 bytes of frames make 8191 and fit into 8192. 8182 would fill the unit
  // exactly, yet the tag grows to 16384, so at least one byte of padding remains.
  for (const auto& [framesSize, total] : {std::pair<size_t, size_t>{100, 8192}, {8181, 8192}, {8182, 16384}}) {
    ID3v2_Tags sized;
    auto raw = std::make_unique<NULL_Frame>("PRIV", 0, nullptr, FrameFlags{});
    // The frame's own header takes ten bytes, so the raw data is that much shorter than the wanted
    // size.
    raw->SetRawData(std::string(framesSize - 10, 'x'));
    sized.AddFrame(std::move(raw));
    EXPECT_EQ(tagtest::Rendered(sized).size(), total) << framesSize;
  }

  ID3v2_Tags empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(tagtest::Rendered(empty).size(), 8192u) << "a tag without frames still renders";
}

TEST(ID3v2Render, ExperimentalFlagIsKept) {
  ID3v2_Tags tag;
  ASSERT_TRUE(ReadTag(tag, Tag(TitleA, 0, 0x20)).found);
  EXPECT_TRUE(tag.GetExperimental());
  // Byte 5 of the header holds the flags.
  EXPECT_EQ(tagtest::Rendered(tag)[5], 0x20);
}

TEST(ID3v2Render, RefusesASizeTheSynchsafeFieldCannotHold) {
  // A 2.4 tag of the largest size with a footer: read back as 2.3 the tag keeps its
  // extent as padding unit, which is more than 28 bits can say.
  TempDir dir;
  const fs::path file = dir / "big.id3";
  testsupport::WriteBytes(file, Header(4, 0, 0x10, ID3v2_Tags::MaxSynchsafe));
  // Lengthening the file with truncate gives it the full extent without writing that many bytes.
  // The last ten stand for the footer that flag 0x10 announces.
  ASSERT_EQ(truncate(file.c_str(), 10 + ID3v2_Tags::MaxSynchsafe + 10), 0);
  auto reader = tagtest::OpenReader(file);
  ID3v2_Tags tag;
  TagRange range;
  ASSERT_TRUE(tag.Read(reader.get(), &range, TagDirection::Here, 0));
  EXPECT_EQ(range.Size, 10 + int64_t{ID3v2_Tags::MaxSynchsafe} + 10);
  tag.AddTextFrame("TIT2", u"A");
  // The failure is silent: nothing is thrown, so a caller learns of it from IsPrepared or from the
  // null data pointer.
  tag.PrepareData();
  EXPECT_FALSE(tag.IsPrepared());
  EXPECT_EQ(tag.GetData(), nullptr);
  EXPECT_FALSE(tagtest::WriteTagFile(tag, dir / "out.id3"));
  // The output file is created before the refusal shows, so it exists but is empty.
  EXPECT_EQ(fs::file_size(dir / "out.id3"), 0u) << "nothing written";
}

TEST(ID3v2Convert, FromAnyMakesTheFramesInOrder) {
  ANY_Tags any;
  any.Track = 7;
  any.Year = 1999;
  any.Title = u"Title";
  any.Artist = u"Artist";
  any.Album = u"Album";
  any.Genre = u"Rock & Roll";
  any.Comment = u"Comment";
  any.Encoder = u"not written";
  for (uint8_t unicode : {0, 1}) {
    any.Unicode = unicode;
    ID3v2_Tags tag;
    tag.FromAny(&any);
    // Eight fields are set but seven frames result, because the encoder has no frame.
    ASSERT_EQ(tag.FrameCount(), 7);
    std::string ids;
    for (int32_t i = 0; i < tag.FrameCount(); ++i) {
      ids += std::string(tag.GetFrame(i)->GetFrameID()) + " ";
      EXPECT_EQ(dynamic_cast<const BaseText_Frame*>(tag.GetFrame(i))->GetUnicode(), unicode != 0);
    }
    EXPECT_EQ(ids, "TRCK TYER TIT2 TPE1 TALB TCON COMM ");
    // The track is padded to two digits; the year is written as it is.
    EXPECT_EQ(TextOf(tag, "TRCK"), u"07");
    // FindFrame ignores the case of the identifier, unlike the choice of class for TIT2.
    EXPECT_EQ(TextOf(tag, "tyer"), u"1999");
    const auto* comm = dynamic_cast<const COMM_Frame*>(tag.FindFrame("COMM"));
    EXPECT_EQ(comm->GetDescription(), std::nullopt);
    // The tag stores no language here; ENG comes in when the frame is rendered.
    EXPECT_EQ(comm->GetLanguage(), std::nullopt);
    const ANY_Tags back = tag.ToAny();
    EXPECT_EQ(back.Track, 7);
    EXPECT_EQ(back.Year, 1999);
    EXPECT_EQ(back.Genre, u"Rock & Roll");
    EXPECT_EQ(back.Comment, u"Comment");
    EXPECT_TRUE(back.Encoder.empty());
  }
  // Zero is a value to FromAny, which makes frames of it, but not to ToAny, which reports -1. Such
  // a tag does not survive the round trip.
  ANY_Tags zero;
  zero.Track = 0;
  zero.Year = 0;
  ID3v2_Tags tag;
  tag.FromAny(&zero);
  EXPECT_EQ(TextOf(tag, "TRCK"), u"00");
  EXPECT_EQ(TextOf(tag, "TYER"), u"0");
  EXPECT_EQ(tag.ToAny().Track, -1) << "00 is no track";
  EXPECT_EQ(tag.ToAny().Year, -1);
}

TEST(ID3v2Convert, ToAnyReadsNumbersAndGenres) {
  struct Case {
    std::u16string trck, tcon;
    int32_t track;
    std::u16string genre;
  };
  // A track may have leading blanks, a plus sign and a total after the slash; a negative,
  // non-numeric or too large number gives -1. A genre loses one leading number in brackets if text
  // follows: (12)(13) leaves (13), while (17) alone stays. Brackets without digits are part of the
  // name.
  const Case cases[] = {
      {u"3/12", u"(17)Rock & Roll", 3, u"Rock & Roll"},
      {u" +4", u"(17)", 4, u"(17)"},
      {u"-5", u"Rock", -1, u"Rock"},
      {u"x1", u"(abc)Rock", -1, u"(abc)Rock"},
      {u"99999999999", u"()Rock", -1, u"()Rock"},
      {u"12", u"(12)(13)", 12, u"(13)"},
  };
  for (const Case& c : cases) {
    ID3v2_Tags tag;
    tag.AddTextFrame("TRCK", c.trck);
    tag.AddTextFrame("TCON", c.tcon);
    const ANY_Tags any = tag.ToAny();
    EXPECT_EQ(any.Track, c.track) << testsupport::U8(c.trck);
    EXPECT_EQ(any.Genre, c.genre) << testsupport::U8(c.tcon);
  }
  // Only the first frame of an identifier counts, and only when it has the right class.
  ID3v2_Tags tag;
  tag.AddTextFrame("TIT2", u"value", u"description");
  tag.AddTextFrame("TIT2", u"second");
  EXPECT_TRUE(tag.ToAny().Title.empty());
}

TEST(ID3v2Convert, SetUnicodeChangesEveryTextFrame) {
  ID3v2_Tags tag;
  tag.AddTextFrame("TIT2", u"A");
  tag.AddComment("COMM", u"c", std::nullopt, std::nullopt);
  tag.PrepareData();
  // Frames are added as Unicode by default, so this call changes nothing and the rendering stays.
  tag.SetUnicode(true);
  EXPECT_TRUE(tag.IsPrepared()) << "already the choice";
  tag.SetUnicode(false);
  EXPECT_FALSE(tag.IsPrepared());
  // Index 1 is the comment, which shows that the choice reaches frames other than TEXT_Frame.
  EXPECT_FALSE(dynamic_cast<const BaseText_Frame*>(tag.GetFrame(1))->GetUnicode());
  // With two frames, 2 is the first index past the end; it and a negative one give null.
  EXPECT_EQ(tag.GetFrame(2), nullptr);
  EXPECT_EQ(tag.GetFrame(-1), nullptr);
}
