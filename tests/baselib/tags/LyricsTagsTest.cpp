// Lyrics3 v2.00 blocks: recognition, the field walk and its size rules, rendering, and
// what exiftool makes of our rendering.
#include <gtest/gtest.h>

#include "baselib/tags/Lyrics_Tags.h"
#include "tests/baselib/tags/TagTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using tagtest::Ascii;
using tagtest::Concat;
namespace fs = std::filesystem;

namespace {

// "LYRICSBEGIN" + fields + the six-digit size + "LYRICS200".
std::string Block(const std::string& fields, int sizeAdjust = 0) {
  // The size counts the begin marker and the fields, but neither its own six digits nor the end
  // marker. For the fields "IND00003110" that is 11 + 11 = 22, written as 000022, and the whole
  // block is 22 + 6 + 9 = 37 bytes long. A nonzero sizeAdjust makes the digits lie by that many
  // bytes.
  std::string block = "LYRICSBEGIN" + fields;
  char size[16];
  std::snprintf(size, sizeof size, "%06d", static_cast<int>(block.size()) + sizeAdjust);
  return block + size + "LYRICS200";
}

// A snapshot of what one read gave, taken because the tag, the reader and the temporary folder end
// with Parse.
struct Parsed {
  bool found = false;
  TagRange range;
  std::vector<LyricsField> fields;
  bool hasLyr = false, timestamps = false, random = false;
};

// Reads a block that starts after `lead` bytes, searching backward from the end marker.
Parsed Parse(const std::string& block, size_t lead = 100) {
  // Declared before the reader, so the reader is destroyed first and the folder with its file
  // afterwards.
  TempDir dir;
  const auto bytes = Concat({std::vector<uint8_t>(lead, 0xFF), Ascii(block)});
  auto reader = tagtest::ReaderOver(dir.path(), bytes);
  // The end marker is 9 characters long, so this is the position of its first letter. The read
  // below gets a single attempt exactly there and has to find the start of the block through the
  // size digits.
  const int64_t marker = static_cast<int64_t>(bytes.size()) - 9;
  EXPECT_TRUE(reader->Seek(marker, 0));
  Lyrics_Tags tag;
  Parsed p;
  p.found = tag.Read(reader.get(), &p.range, TagDirection::Here, 0);
  p.fields = tag.GetFields();
  p.hasLyr = tag.GetHasLYR();
  p.timestamps = tag.GetLYRTimestamps();
  p.random = tag.GetRandomSelection();
  return p;
}

}  // namespace

TEST(LyricsRead, RecognisesTheBlock) {
  const Parsed ind = Parse(Block("IND00003110"));
  ASSERT_TRUE(ind.found);
  // The range covers the whole block and End is its last byte: 100 + 37 - 1 = 136. The 100 leading
  // bytes are not part of it.
  EXPECT_EQ(ind.range.Start, 100);
  EXPECT_EQ(ind.range.Size, 37);
  EXPECT_EQ(ind.range.End, 136);
  // The IND field is evaluated but not kept among the fields, so a block with nothing else reads
  // as having none.
  EXPECT_TRUE(ind.fields.empty());
  EXPECT_FALSE(ind.hasLyr) << "only a LYR field sets it";
  EXPECT_FALSE(ind.random);

  // Cuts the 11 bytes of the IND field out of a regular block and puts lower-case markers around
  // them, with the size 11 + 11 = 22 written by hand. The third IND digit is 1 here, which is what
  // turns random selection on.
  const Parsed lower = Parse("lyricsbegin" + Block("IND00003001").substr(11, 11) + "000022lyrics200");
  ASSERT_TRUE(lower.found) << "markers in any case";
  EXPECT_TRUE(lower.random);

  // The literal is split where the first field ends: "[01:23]Text" has 7 + 4 = 11 characters,
  // matching 00011, so the second field starts at EAR.
  const Parsed lyr = Parse(Block("LYR00011[01:23]Text" "EAR00003Bob"));
  ASSERT_TRUE(lyr.found);
  ASSERT_EQ(lyr.fields.size(), 2u);
  EXPECT_EQ(lyr.fields[0].Id, "LYR");
  EXPECT_EQ(lyr.fields[0].Data, "[01:23]Text");
  EXPECT_EQ(lyr.fields[1].Data, "Bob");
  EXPECT_TRUE(lyr.hasLyr);
  EXPECT_TRUE(lyr.timestamps);
}

// The regular block is 37 bytes with its size digits at offset 22. A size of 21 leads to offset 1,
// where the text is "YRICSBEGIN" and no begin marker, and a size of 23 leads to offset -1, before
// the file.
TEST(LyricsRead, RefusesBrokenMarkersAndSizes) {
  struct Case {
    const char* name;
    std::string block;
  };
  const Case cases[] = {
      {"size too small", Block("EAR00003Bob", -1)},
      {"size too large", Block("EAR00003Bob", 1)},
      {"size zero", "LYRICSBEGIN000000LYRICS200"},
      {"size with a sign", "LYRICSBEGINEAR00003Bob-00022LYRICS200"},
      {"size with blanks", "LYRICSBEGINEAR00003Bob 00022LYRICS200"},
      {"size past the start of the file", "EAR00003Bob999999LYRICS200"},
      {"size 2^31-1 digits overflow", "LYRICSBEGIN2147483647LYRICS200"},
      {"wrong end marker", "LYRICSBEGINEAR00003Bob000022LYRICS201"},
      {"begin marker missing", "LYRICSBEGXNEAR00003Bob000022LYRICS200"},
  };
  // With no leading bytes the block opens the file, so a size that is too large points before the
  // first byte instead of into padding.
  for (const Case& c : cases) EXPECT_FALSE(Parse(c.block, 0).found) << c.name;
  EXPECT_TRUE(Parse(Block("")).found) << "a size of 11 is the begin marker alone";
}

// The walk ends at the first broken field, keeps what came before it and does not resume later:
// the intact AUT field behind a broken ETT is lost as well. The block as a whole still counts as
// found, since its markers and size are right.
TEST(LyricsRead, FieldWalkStopsAtABrokenField) {
  struct Case {
    const char* name;
    std::string fields;
    size_t kept;
    // Nearly every row starts with a good EAR field holding Bob, so only the row with an empty
    // first field sets another value.
    std::string first = "Bob";
  };
  const Case cases[] = {
      {"four zeros and a letter", "EAR00003BobETT0000xAUT00003Ann", 1},
      {"negative size", "EAR00003BobETT-0001AUT00003Ann", 1},
      {"size overruns the block", "EAR00003BobETT00099abc", 1},
      {"size 99999 overruns", "EAR00003BobETT99999", 1},
      {"a header cut short", "EAR00003BobETT00", 1},
      {"empty field", "EAR00000ETT00003Abc", 2, ""},
      {"id with a zero byte", std::string("EAR00003BobE\0T00003Abc", 22), 1},
  };
  // Block computes a correct outer size for every row, so only the field itself can be at fault.
  for (const Case& c : cases) {
    const Parsed p = Parse(Block(c.fields));
    ASSERT_TRUE(p.found) << c.name << ": a broken field keeps the block";
    EXPECT_EQ(p.fields.size(), c.kept) << c.name;
    EXPECT_EQ(p.fields[0].Data, c.first) << c.name;
  }
}

// A stamp is one or two digits, a colon and one or two digits, closed by brackets, anywhere in the
// text. "[[00:00]" counts because the second bracket starts a complete stamp, while "[123:45]" has
// a digit too many.
TEST(LyricsRead, Timestamps) {
  struct Case {
    const char* text;
    bool stamped;
  };
  const Case cases[] = {{"[01:23]la", true}, {"x [1:2] y", true}, {"[1:2x]", false}, {"[123:45]", false},
                        {"[12:345]", false}, {"[:12]", false}, {"no brackets", false}, {"[[00:00]", true},
                        {"[00:00", false}};
  for (const Case& c : cases) EXPECT_EQ(Lyrics_Tags::HasTimestamps(c.text), c.stamped) << c.text;
  Lyrics_Tags tag;
  // The explicit length of 13 (5 letters, the zero byte, 7 for the stamp) is needed, as a string
  // built from the bare literal would end at the zero and the stamp would never reach the tag.
  ASSERT_TRUE(tag.AddField("lyr", std::string("words\0[00:01]", 13)));
  EXPECT_TRUE(tag.GetHasLYR()) << "the id in any case";
  EXPECT_FALSE(tag.GetLYRTimestamps()) << "the lyrics end at a zero byte";
}

TEST(LyricsTags, ConversionsCarryNoFields) {
  Lyrics_Tags tag;
  ASSERT_TRUE(tag.AddField("LYR", "words"));
  // An identifier has exactly three characters, so both two and four are refused.
  EXPECT_FALSE(tag.AddField("LY", "x"));
  EXPECT_FALSE(tag.AddField("LYRX", "x"));
  ANY_Tags any;
  any.Title = u"ignored";
  // The conversion empties the tag: the LYR field added above goes, and the title does not come in
  // as a field.
  tag.FromAny(&any);
  EXPECT_TRUE(tag.IsEmpty());
  EXPECT_TRUE(tag.ToAny().IsEmpty());
}

// The IND field is generated and comes first, then the fields in the order they were added, an
// empty one included with size 00000. The digits 110 follow from the content: there are lyrics,
// they carry a stamp, and random selection is off.
TEST(LyricsRender, RendersWhatItReads) {
  Lyrics_Tags tag;
  ASSERT_TRUE(tag.AddField("LYR", "[00:10]Words"));
  ASSERT_TRUE(tag.AddField("ETT", "Title"));
  ASSERT_TRUE(tag.AddField("INF", ""));
  const auto bytes = tagtest::Rendered(tag);
  const std::string expected = Block("IND00003110LYR00012[00:10]WordsETT00005TitleINF00000");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(LyricsRender, RefusesWhatDigitsCannotSay) {
  Lyrics_Tags tag;
  // One byte more than the largest five-digit size, 99999.
  ASSERT_TRUE(tag.AddField("LYR", std::string(100000, 'a')));
  tag.PrepareData();
  EXPECT_FALSE(tag.IsPrepared()) << "a field of 100000 bytes has no five-digit size";

  Lyrics_Tags big;
  // Each field of 90000 bytes fits its five digits, but twelve make 1080000 bytes, more than
  // 999999, so only the size of the block can be the reason for the refusal.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(big.AddField("INF", std::string(90000, 'b')));
  big.PrepareData();
  EXPECT_FALSE(big.IsPrepared()) << "a block of a million bytes has no six-digit size";
  TempDir dir;
  EXPECT_FALSE(tagtest::WriteTagFile(big, dir / "big.bin"));
}

// Our rendering, placed between the audio and the ID3v1 record of a small MP3, as
// exiftool reads it.
TEST(LyricsTools, ExiftoolReadsOurBlock) {
  REQUIRE_TOOL("exiftool");
  REQUIRE_TOOL("lame");
  REQUIRE_TOOL("sox");
  TempDir dir;
  const fs::path mp3 = tagtest::MakeMp3(dir.path(), "s.mp3", "--id3v1-only --tt T");
  ASSERT_FALSE(mp3.empty());
  Lyrics_Tags tag;
  ASSERT_TRUE(tag.AddField("LYR", "[00:01]Hello\r\n[00:02]World"));
  ASSERT_TRUE(tag.AddField("ETT", "Extended title"));
  ASSERT_TRUE(tag.AddField("EAR", "Extended artist"));
  const auto audio = testsupport::ReadBytes(mp3);
  // The ID3v1 record is the last 128 bytes. It is cut off and put back behind the block, because a
  // Lyrics3 block stands directly before that record.
  const std::vector<uint8_t> body(audio.begin(), audio.end() - 128), id3v1(audio.end() - 128, audio.end());
  const auto block = tagtest::Rendered(tag);
  testsupport::WriteBytes(mp3, Concat({body, block, id3v1}));

  // Warnings are requested along with the tags, so that a complaint about a malformed block would
  // show up in the output checked below.
  const std::string out =
      testsupport::Run("exiftool -q -q -G1 -s -Lyrics3:all -Warning " + testsupport::ShellQuote(mp3.string()), true)
          .output;
  EXPECT_NE(out.find("[Lyrics3]       Indications                     : 110"), std::string::npos) << out;
  EXPECT_NE(out.find("ExtendedTrackTitle              : Extended title"), std::string::npos) << out;
  EXPECT_NE(out.find("ExtendedArtistName              : Extended artist"), std::string::npos) << out;
  EXPECT_NE(out.find("Lyrics                          : [00:01]Hello"), std::string::npos) << out;
  EXPECT_EQ(out.find("Malformed"), std::string::npos) << out;

  // And we find it again where the MP3 reader looks: backward from before the ID3v1 record.
  auto reader = tagtest::OpenReader(mp3);
  // This is the last byte of the block, the final 0 of LYRICS200. The marker starts 8 bytes
  // earlier, so the backward search reaches it after 8 steps, well within the 1024 allowed.
  ASSERT_TRUE(reader->Seek(reader->Size - 128 - 1, 0));
  Lyrics_Tags back;
  TagRange range;
  ASSERT_TRUE(back.Read(reader.get(), &range, TagDirection::Backward, 1024));
  EXPECT_EQ(range.Start, static_cast<int64_t>(body.size()));
  EXPECT_EQ(range.Size, static_cast<int64_t>(block.size()));
  // LYR, ETT and EAR; the generated IND field is not counted.
  EXPECT_EQ(back.FieldCount(), 3);
}
